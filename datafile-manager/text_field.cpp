/*
 * Turns one key at a time into an edit of the text, a cursor move or the end of the field.
 * Extended keys are settled by scan code and return before the character codes are looked at, so
 * none of them is typed as text. The cursor stays between 0 and the text's length on every path,
 * which the erase and overwrite steps rely on.
 */
#include "datafile-manager/text_field.h"

namespace dfm {

TextField::TextField(std::string text, std::size_t maxLength, bool exitsOnMoves)
    : text_(std::move(text)), cursor_(text_.size()), max_(maxLength), exitsOnMoves_(exitsOnMoves) {}

std::optional<FieldExit> TextField::Apply(const Key& key, bool& insertOn) {
  if (key.IsExtended()) {
    switch (key.scan) {
      case kScanLeft:
        if (cursor_ > 0) --cursor_;
        break;
      case kScanRight:
        if (cursor_ < text_.size() && cursor_ < max_) ++cursor_;
        break;
      case kScanHome:
        cursor_ = 0;
        break;
      case kScanEnd:
        cursor_ = text_.size();
        break;
      case kScanIns:
        insertOn = !insertOn;
        break;
      case kScanDel:
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
        break;
      case kScanUp:
        if (exitsOnMoves_) return FieldExit::Up;
        break;
      case kScanDown:
        if (exitsOnMoves_) return FieldExit::Down;
        break;
      case kScanF2:
        if (exitsOnMoves_) return FieldExit::Esc;
        break;
      default:
        break;
    }
    return std::nullopt;
  }
  switch (key.code) {
    case kEnter:
      return FieldExit::Enter;
    case kEsc:
      if (exitsOnMoves_) return FieldExit::Esc;
      return std::nullopt;
    case kBackspace:
      if (cursor_ > 0) {
        text_.erase(cursor_ - 1, 1);
        --cursor_;
      }
      return std::nullopt;
    case kCtrlY:
      text_.clear();
      cursor_ = 0;
      return std::nullopt;
    default:
      break;
  }
  if (key.code < 32) return std::nullopt;
  const char c = static_cast<char>(key.code);
  if (cursor_ < text_.size()) {
    // Overwriting keeps the length, so it works in a full field too: with max_ 3, "abc" and the
    // cursor at 1, X gives "aXc", while in insert mode the key is dropped.
    if (!insertOn) {
      text_[cursor_++] = c;
    } else if (text_.size() < max_) {
      text_.insert(cursor_++, 1, c);
    }
  } else if (text_.size() < max_) {
    text_.push_back(c);
    cursor_ = text_.size();
  }
  return std::nullopt;
}

}  // namespace dfm
