/*
 * Cuts each line at its backticks and passes the pieces between them to a word wrapper, which
 * writes at the screen's cursor. Position and colour are kept by the screen, so a colour stays in
 * force over later lines until another code changes it. The end of a line starts no new row by
 * itself.
 */
#include "datafile-manager/message_text_writer.h"

#include "common/text.h"

namespace dfm {

std::uint8_t ColourCodeAttribute(char code) {
  switch (code) {
    case 'B': return 1;
    case 'H': return 11;
    case 'N': return 15;
    case 'P': return 9;
    default: return 0;
  }
}

MessageTextWriter::MessageTextWriter(platform::TextScreen& screen, std::function<void()> waitKey)
    : screen_(screen), waitKey_(std::move(waitKey)) {}

void MessageTextWriter::NewRow() {
  screen_.Write("\r\n");
  screen_.Write(' ');
}

void MessageTextWriter::WriteWords(std::string_view text) {
  const int lastRow = screen_.WindowBottom() - screen_.WindowTop() + 1;
  while (!text.empty()) {
    // A word with the blank that follows it.
    const std::size_t blank = text.find(' ');
    const std::size_t length = blank == std::string_view::npos ? text.size() : blank + 1;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    // The word's trailing blank counts: 5 characters at column 74 reach 79 and stay, at column 75
    // they reach 80 and go to a new row.
    if (screen_.WhereX() + static_cast<int>(word.size()) >= 80) {
      if (screen_.WhereY() == lastRow) {
        waitKey_();
        screen_.ClearWindow();
      }
      NewRow();
    }
    screen_.Write(word);
  }
}

void MessageTextWriter::WriteLine(std::string_view line) {
  for (;;) {
    const std::size_t tick = line.find('`');
    if (tick == std::string_view::npos) break;
    WriteWords(line.substr(0, tick));
    if (tick + 1 < line.size()) {
      const char code = UpperChar(line[tick + 1]);
      if (code == '|') {
        NewRow();
      } else if (const std::uint8_t attr = ColourCodeAttribute(code)) {
        screen_.SetAttribute(attr);
      }
      // The tick and its letter are both dropped, even when the letter is no known code.
      line.remove_prefix(tick + 2);
    } else {
      line.remove_prefix(tick + 1);
    }
  }
  WriteWords(line);
}

}  // namespace dfm
