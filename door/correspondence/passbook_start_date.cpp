/*
 * A start date comes from a stored time or from a typed day and month, and entries are then
 * compared with it by year, month and day. DateTemplateInput collects the typed digits and returns
 * what to echo for each key. Its numbers stay 0 until Enter completes the field, so Day and Month
 * are read only after Done.
 */
#include "door/correspondence/passbook_start_date.h"

#include <string_view>

#include "door/runtime/key_input.h"

namespace {

constexpr std::size_t kComplete = 5;
constexpr std::size_t kSlashAt = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigitNumber(const std::string& text, std::size_t at) {
  if (text.size() < at + 2 || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return 0;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

PassbookStartDate StartDateOf(DosDateTime viewed) {
  if (viewed.packed == 0) return {};
  const platform::LocalTime t = viewed.ToLocalTime();
  return {false, t.year, t.month, t.day};
}

PassbookStartDate StartDateTyped(int day, int month, const platform::LocalTime& today) {
  if (month == 0) return {};
  const bool notAfterToday = month < today.month || (month == today.month && day <= today.day);
  // With today 10 March 2024, 10/03 gives 2024 and 11/03 gives 2023.
  return {false, notAfterToday ? today.year : today.year - 1, month, day};
}

bool OnOrAfterStart(const PassbookStartDate& start, int year, int month, int day) {
  if (start.any) return true;
  if (year != start.year) return year > start.year;
  if (month != start.month) return month > start.month;
  return day >= start.day;
}

std::string DateTemplateInput::Key(char key) {
  if (done_) return {};
  if (IsDigit(key) && text_.size() < kComplete) {
    std::string echo;
    // After a backspace over the slash the day is whole again: the slash goes
    // back in before the month's first digit, so the month stays at 4..5.
    if (text_.size() == kSlashAt) {
      text_ += '/';
      echo += colours_.bracket + "/";
    }
    text_ += key;
    echo += colours_.normal + key;
    // The slash joins right after the second digit: typing 1 and 2 leaves "12/" with the cursor on
    // the first M.
    if (text_.size() == kSlashAt) {
      text_ += '/';
      echo += colours_.bracket + "/";
    }
    return echo;
  }
  if (key::Erases(key) && !text_.empty()) {
    // The character is looked up before the text shrinks, while size - 1 is still the place being
    // erased. The closing backspace puts the cursor back on it.
    const char under = kTemplate[text_.size() - 1];
    text_.pop_back();
    return "\b" + (under == '/' ? colours_.bracket : colours_.blank) + under + "\b";
  }
  if (key == key::kEnter && text_.size() == kComplete) {
    done_ = true;
    return {};
  }
  return {};
}

int DateTemplateInput::Day() const { return done_ ? TwoDigitNumber(text_, 0) : 0; }
int DateTemplateInput::Month() const { return done_ ? TwoDigitNumber(text_, 3) : 0; }
