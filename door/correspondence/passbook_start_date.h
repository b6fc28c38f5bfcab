#pragma once
// The day from which the passbook viewer lists entries: a whole date, or none
// (every entry).  Either the stored time of the last viewing, or a day and a
// month typed into a DD/MM field of its own, which mean their latest date
// that is not after today.
#include <string>
#include <utility>

#include "common/dos_datetime.h"
#include "platform/clock.h"

struct PassbookStartDate {
  bool any = true;  // no start date: every entry qualifies
  int year = 0;
  int month = 0;
  int day = 0;
};

// The date of a stored time; none when it is 0 (never set).
PassbookStartDate StartDateOf(DosDateTime viewed);
// A typed day and month: this year's when that is not after `today`, else
// last year's.  Month 0 names no date and lets every entry through, as it
// always has ("00/00").  Days past a month's end stay as typed and compare
// like the dates around them.
PassbookStartDate StartDateTyped(int day, int month, const platform::LocalTime& today);
// An entry of the given date is on or after the start date (year, month,
// then day).
bool OnOrAfterStart(const PassbookStartDate& start, int year, int month, int day);

// The DD/MM field: a template of dark-grey letters in brackets under the
// cursor.  Digits fill it in the normal colour, the "/" after the day joins by
// itself in the bracket colour, backspace puts the template character back,
// Enter is taken only on a complete date.
class DateTemplateInput {
 public:
  struct Colours {
    std::string normal;   // the typed digits
    std::string bracket;  // the slash
    std::string blank;    // the template letters
  };
  static constexpr const char* kTemplate = "DD/MM";

  explicit DateTemplateInput(Colours colours) : colours_(std::move(colours)) {}
  // What to send for the key (empty when it is ignored).
  std::string Key(char key);
  bool Done() const { return done_; }
  const std::string& Text() const { return text_; }
  // The numbers typed as day and month (characters 1-2 and 4-5); 0 until complete.
  int Day() const;
  int Month() const;

 private:
  Colours colours_;
  std::string text_;
  bool done_ = false;
};
