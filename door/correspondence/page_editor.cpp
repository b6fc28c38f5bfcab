/*
 * Typed keys become message text here: Key sorts them, Type adds characters and wraps words, and
 * Advance moves down a line or, from the last one, stores the page. A line is left only downwards,
 * so the one below is still empty when a word wraps into it. Once finished_ is set, further keys
 * are ignored.
 */
#include "door/correspondence/page_editor.h"

#include "door/runtime/key_input.h"

namespace {

constexpr char kCtrlZ = 26;

const std::string kRubOut = "\b \b";

}  // namespace

std::string PageEditor::PageText() const {
  std::string text = "`N" + lines_[0];
  for (int i = 1; i < kPageLines; ++i) text += " " + lines_[static_cast<std::size_t>(i)];
  return text;
}

bool PageEditor::StorePage() {
  const bool room = screen_.StorePage(PageText());
  // The next page starts with the word carried over from line 4.
  std::string carried = std::move(lines_[kPageLines]);
  // This empties the overflow line too, so the carried word has to be taken out first.
  lines_ = {};
  lines_[0] = std::move(carried);
  current_ = 0;
  if (room) screen_.ClearPage();
  return room;
}

bool PageEditor::Advance() {
  if (current_ < kPageLines - 1) {
    ++current_;
    return true;
  }
  return StorePage();
}

void PageEditor::Type(char key) {
  std::string& line = lines_[static_cast<std::size_t>(current_)];
  if (line.size() <= kWrapAfter) {
    line += key;
    screen_.Write(std::string(1, key));
    return;
  }
  // The word at the end of a full line moves to the front of the next one.
  std::string& next = lines_[static_cast<std::size_t>(current_ + 1)];
  // A line without a blank is one long word and stays whole. With 39 characters ending in " wor"
  // and the key d, three letters move down and the next line becomes "word".
  while (!line.empty() && line.back() != ' ' && line.find(' ') != std::string::npos) {
    next.insert(next.begin(), line.back());
    line.pop_back();
    screen_.Write(kRubOut);
  }
  if (!Advance()) {
    finished_ = true;
    return;
  }
  std::string& now = lines_[static_cast<std::size_t>(current_)];
  now += key;
  screen_.GotoLine(current_);
  screen_.Write(now);
}

bool PageEditor::Key(char key) {
  if (finished_) return false;
  std::string& line = lines_[static_cast<std::size_t>(current_)];
  if (key::IsText(key)) {
    Type(key);
  } else if (key::Erases(key)) {
    if (!line.empty()) {
      line.pop_back();
      screen_.Write(kRubOut);
    }
  } else if (key == key::kCtrlY) {
    line.clear();
    screen_.GotoLine(current_);
    screen_.Write(std::string(kLineWidth, ' '));
    screen_.GotoLine(current_);
  } else if (key == key::kEnter) {
    line += kLineBreak;
    if (Advance()) screen_.GotoLine(current_);
    else finished_ = true;
  } else if (key == kCtrlZ) {
    StorePage();
    finished_ = true;
  }
  return !finished_;
}

std::string FitToRoom(const std::string& page, std::size_t room) {
  // Without this check room - 1 would wrap round and let the whole page through. With room 10, 9
  // characters pass whole and 10 are cut to 9.
  if (room == 0) return {};
  return page.size() < room ? page : page.substr(0, room - 1);
}
