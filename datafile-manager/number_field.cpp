/*
 * Keeps the number as text while it is edited and converts it only to test or return it. Apply
 * gives an exit when a key leaves the field, and nothing while editing goes on, whether the key
 * changed the text or was refused.
 */
#include "datafile-manager/number_field.h"

#include "common/text.h"

namespace dfm {

NumberField::NumberField(std::int32_t value, std::int32_t maximum)
    : text_(LongToStr(value)), maxText_(LongToStr(maximum)), max_(maximum) {}

std::int32_t NumberField::Value() const { return StrToLong(text_); }

std::optional<FieldExit> NumberField::Apply(const Key& key) {
  if (key.IsScan(kScanUp)) return FieldExit::Up;
  if (key.IsScan(kScanDown)) return FieldExit::Down;
  if (IsLeaveKey(key)) return FieldExit::Esc;
  if (key.IsExtended()) return std::nullopt;
  switch (key.code) {
    case kEnter:
      return FieldExit::Enter;
    case kBackspace:
      if (!text_.empty()) text_.pop_back();
      return std::nullopt;
    case kCtrlY:
      text_.clear();
      return std::nullopt;
    default:
      break;
  }
  if (key.code < '0' || key.code > '9') return std::nullopt;
  if (key.code == '0' && text_ == "0") return std::nullopt;
  const std::string candidate = text_ + static_cast<char>(key.code);
  // Length is tested first, so no text longer than the maximum is converted. With a maximum of
  // 500, "49" takes a 9, but "50" refuses a 1.
  if (candidate.size() > maxText_.size()) return std::nullopt;
  if (StrToLong(candidate) > max_) return std::nullopt;
  text_ = candidate;
  return std::nullopt;
}

}  // namespace dfm
