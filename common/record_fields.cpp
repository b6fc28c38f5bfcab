/*
 * Turns a field name and a typed text into a checked value in a record's bytes, and turns stored
 * bytes back into text. AssignField drives the writing side: FindField resolves the name to a
 * field and element, ParseValue picks the parser for the field's kind, and the field's put
 * function stores the result. The reading side goes through Field::Element and the field's get
 * function to a formatter chosen by the same kind. No state is kept between calls; the list of
 * fields and the record belong to the caller, and a parser's error text lacks the field name until
 * AssignField puts it in front.
 */
#include "common/record_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace record_fields {
namespace {

// Folds A..Z by hand rather than through the C library, so the locale has no say and CP437 bytes
// above 127 compare as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsWithName(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The pointer leads into the caller's list and ends up in FieldRef, so that list must outlive the
// result. With duplicate names the first one wins.
const Field* FindByName(std::span<const Field> fields, std::string_view name) {
  for (const Field& f : fields)
    if (SameName(f.name, name)) return &f;
  return nullptr;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string RangeText(const Field& f) { return std::to_string(f.min) + ".." + std::to_string(f.max); }

// Whole decimal numbers with an optional sign.
bool ParseWhole(std::string_view text, std::int64_t& value) {
  // from_chars takes a minus sign but no plus sign, so one leading plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  // The number must use up the whole text and fit 64 bits. For "12x" the result is false although
  // value already holds 12, so callers may use value only after true.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// Leaves value alone when no word matches, which lets ParseInteger go on to its next reading of
// the text.
bool ParseFlag(std::string_view text, std::int64_t& value) {
  static constexpr std::string_view kYes[] = {"yes", "on", "true"};
  static constexpr std::string_view kNo[] = {"no", "off", "false"};
  for (std::string_view w : kYes)
    if (SameName(text, w)) return value = 1, true;
  for (std::string_view w : kNo)
    if (SameName(text, w)) return value = 0, true;
  return false;
}

// "lockout+bbsKbFine" or "none".
bool ParseBitNames(const Field& f, std::string_view text, std::int64_t& value, std::string& error) {
  if (SameName(text, "none")) return value = 0, true;
  // The failed ParseWhole before this may have left leading digits in value, and the bits below
  // are or-ed into it, so it has to start from 0.
  value = 0;
  // Takes one word per round. An empty text gives 0 and a trailing plus is accepted, but a leading
  // or doubled plus yields an empty word, which matches no bit name and fails.
  while (!text.empty()) {
    const std::size_t plus = text.find('+');
    const std::string_view word = TrimBlanks(text.substr(0, plus));
    bool known = false;
    for (std::size_t bit = 0; bit < f.bitNames.size(); ++bit) {
      if (SameName(word, f.bitNames[bit])) {
        // The position in bitNames is the bit number: with the penalty item names,
        // "lockout+bbsKbFine" sets bits 0 and 4, giving 1 + 16 = 17.
        value |= std::int64_t{1} << bit;
        known = true;
      }
    }
    if (!known) {
      error = Quoted(word) + " is not a number nor a bit name (" + DescribeType(f) + ")";
      return false;
    }
    text = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
  }
  return true;
}

// Tries a number first, then the yes/no words for a flag, then bit names for a mask that has them.
// All three readings meet in the same range check, so a mask given by names is held to the field's
// limits too.
bool ParseInteger(const Field& f, std::string_view raw, FieldValue& out, std::string& error) {
  const std::string_view text = TrimBlanks(raw);
  std::int64_t value = 0;
  if (ParseWhole(text, value) || (f.flag && ParseFlag(text, value))) {
    // range checked below
  } else if (f.bitMask && !f.bitNames.empty()) {
    if (!ParseBitNames(f, text, value, error)) return false;
  } else {
    error = Quoted(text) + " is not a whole number";
    return false;
  }
  // PutValue casts the 64-bit value to the field's own type without looking at it, so a value let
  // through here outside the limits could be cut to a different number.
  if (value < f.min || value > f.max) {
    error = std::to_string(value) + " is outside " + RangeText(f);
    return false;
  }
  out = value;
  return true;
}

// The largest and the smallest non-zero magnitude of the 6-byte real.
const double kRealMax = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
// Both limits follow from the 6-byte form: exponent bytes 1..255 less the bias of 129 give powers
// -128..126, and five mantissa bytes less the sign bit leave 39 bits after the implicit 1.
const double kRealMin = std::ldexp(1.0, -128);

std::string FormatReal(double value);

// "0..60", "0 or more"; empty for a real of any value.
std::string RealRangeText(const Field& f) {
  // An infinite bound stands for no limit on that side, so it is left out of the text.
  const bool low = std::isfinite(f.realMin), high = std::isfinite(f.realMax);
  if (low && high) return FormatReal(f.realMin) + ".." + FormatReal(f.realMax);
  if (low) return FormatReal(f.realMin) + " or more";
  if (high) return FormatReal(f.realMax) + " or less";
  return {};
}

// Checks in three stages: the shape of the number, whether the 6-byte form can hold it, and last
// the field's own range. The order decides which error the user sees, and out is written only when
// all have passed.
bool ParseReal(const Field& f, std::string_view raw, FieldValue& out, std::string& error) {
  std::string_view text = TrimBlanks(raw);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which the isfinite test refuses. A number beyond a
  // double's range is well shaped, so it passes here and gets its own message below.
  if (text.empty() || text.front() == '+' || ec == std::errc::invalid_argument ||
      end != text.data() + text.size() || (ec == std::errc{} && !std::isfinite(value))) {
    error = Quoted(TrimBlanks(raw)) + " is not a decimal number";
    return false;
  }
  // On result_out_of_range value is still 0, so the error code has to be tested as well; the
  // magnitude alone would look acceptable.
  if (ec == std::errc::result_out_of_range || std::fabs(value) > kRealMax) {
    error = Quoted(text) + " is too large or too small for a real";
    return false;
  }
  // EncodeReal6 would store such a number as 0 without a word, so it is refused here.
  if (value != 0 && std::fabs(value) < kRealMin) {
    error = Quoted(text) + " is too small for a real (it would become 0)";
    return false;
  }
  if (value < f.realMin || value > f.realMax) {
    error = Quoted(text) + " is outside " + RealRangeText(f);
    return false;
  }
  out = value == 0 ? 0.0 : value;  // no negative zero
  return true;
}

// Blanks are kept, unlike in the other parsers, since they may belong to the text. One outer pair
// of quotes goes before the length is measured, so "" gives an empty text, and a lone quote
// character stays as it is.
bool ParseText(const Field& f, std::string_view text, FieldValue& out, std::string& error) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.size() > f.capacity) {
    error = "a text of " + std::to_string(text.size()) + " characters is longer than the " +
            std::to_string(f.capacity) + " the field holds";
    return false;
  }
  out = std::string(text);
  return true;
}

// "YYYY-MM-DD HH:MM:SS" (seconds are kept in steps of two), or 0 for none.
bool ParseDateTime(std::string_view raw, FieldValue& out, std::string& error) {
  const std::string_view text = TrimBlanks(raw);
  if (text == "0") {
    out = DosDateTime{};
    return true;
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // sscanf needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  // The final %c catches anything after the seconds: with such a character seven items are read
  // instead of six, and the text is refused.
  const bool shaped = std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) == 6;
  // The DOS date keeps the year as 7 bits counted from 1980, hence 1980 + 127 = 2107. The tests
  // for negative times are needed because %2d also accepts a sign, as in "-5".
  if (!shaped || y < 1980 || y > 2107 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      h < 0 || mi < 0 || s < 0) {
    error = Quoted(text) + " is not a date and time YYYY-MM-DD HH:MM:SS (1980..2107)";
    return false;
  }
  platform::LocalTime t;
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
  out = DosDateTime::From(t);
  return true;
}

// The stored form carries 40 significant bits, about 12 decimal digits; printing 11 hides the
// binary rounding, so a stored 0.27 shows as 0.27. Zero is handled apart because %g would print a
// negative zero as "-0".
std::string FormatReal(double value) {
  if (value == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.11g", value);
  return buf;
}

// A set bit beyond the named ones still shows, by its number: with the five penalty item names, 17
// gives "17 (lockout+bbsKbFine)" and 32 gives "32 (bit5)". ParseBitNames does not take the "bit5"
// form back.
std::string FormatBits(const Field& f, std::int64_t value) {
  std::string names;
  for (std::size_t bit = 0; bit < 32; ++bit) {
    if ((value & (std::int64_t{1} << bit)) == 0) continue;
    if (!names.empty()) names += '+';
    names += bit < f.bitNames.size() ? std::string(f.bitNames[bit]) : "bit" + std::to_string(bit);
  }
  return std::to_string(value) + " (" + (names.empty() ? "none" : names) + ")";
}

std::string FormatDateTime(DosDateTime t) {
  const platform::LocalTime l = t.ToLocalTime();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", l.year, l.month, l.day, l.hour, l.minute,
                l.second);
  return buf;
}

// element counts from 0 and is shifted to the numbering users see: element 2 of an array whose
// first index is 1 is shown as [3].
std::string ElementName(const Field& f, std::size_t element) {
  return f.name + "[" + std::to_string(element + f.firstIndex) + "]";
}

}  // namespace

// Tries the name as it stands, then as an array element. When both fail, the rest of the function
// only looks for the most helpful error: a wrong record index, a group name, or an unknown name.
bool FindField(std::span<const Field> fields, std::string_view name, FieldRef& found, std::string& error) {
  // Fields of record arrays are listed with their index in the name, so
  // "robPenalties[2].lockoutDays" is already found here. wholeField is true for a plain field as
  // well.
  if (const Field* f = FindByName(fields, name)) {
    found = FieldRef{f, true, 0};
    return true;
  }
  // The last bracket is the one that counts: in a name with an earlier record index, that index
  // belongs to the base name.
  const std::size_t open = name.rfind('[');
  if (!name.empty() && name.back() == ']' && open != std::string_view::npos) {
    const std::string_view base = name.substr(0, open);
    // Leaves out both brackets: in "maxChequeTime[3]" the bracket is at 13 and the size is 16, so
    // 16 - 13 - 2 = 1 character remains, the "3".
    const std::string_view indexText = name.substr(open + 1, name.size() - open - 2);
    if (const Field* f = FindByName(fields, base)) {
      if (!f->isArray) {
        error = std::string(name) + ": " + f->name + " has no elements";
        return false;
      }
      std::int64_t index = -1;
      const std::int64_t first = static_cast<std::int64_t>(f->firstIndex);
      const std::int64_t last = first + static_cast<std::int64_t>(f->count) - 1;
      // Both ends are in the user's numbering. With a first index of 1 and 6 elements, 1..6 are
      // accepted, and the subtraction below turns 3 into element 2.
      if (!ParseWhole(indexText, index) || index < first || index > last) {
        error = std::string(name) + ": the index must be " + std::to_string(first) + ".." + std::to_string(last);
        return false;
      }
      found = FieldRef{f, false, static_cast<std::size_t>(index - first)};
      return true;
    }
  }
  // An array of records, "robPenalties[11].lockoutDays": say which indexes it has.
  const std::size_t dot = name.find("].");
  // When there is no "]." the npos is passed on, so one test of bracket covers both searches.
  const std::size_t bracket = dot == std::string_view::npos ? dot : name.substr(0, dot).rfind('[');
  if (bracket != std::string_view::npos) {
    const std::string_view base = name.substr(0, bracket + 1);  // "robPenalties["
    // The record array has no entry of its own, so its bounds are gathered from the indexes inside
    // the listed names; -1 means none seen yet.
    std::int64_t index = 0, lowest = -1, highest = -1;
    for (const Field& f : fields) {
      if (!StartsWithName(f.name, base)) continue;
      const std::string_view rest = std::string_view(f.name).substr(base.size());
      std::int64_t i = 0;
      if (!ParseWhole(rest.substr(0, rest.find(']')), i)) continue;
      if (lowest < 0 || i < lowest) lowest = i;
      if (i > highest) highest = i;
    }
    // With records 0..10 listed, index 11 or an unreadable index is reported here. An index within
    // the bounds goes on, because then it is the part after the dot that is unknown.
    if (highest >= 0 && (!ParseWhole(name.substr(bracket + 1, dot - bracket - 1), index) || index < lowest ||
                         index > highest)) {
      error = std::string(name) + ": the index must be " + std::to_string(lowest) + ".." + std::to_string(highest);
      return false;
    }
  }
  for (const Field& f : fields) {
    const std::string_view full = f.name;
    // The next character must be a dot or a bracket, or the mere beginning of a longer word would
    // pass for a group. The size test comes first because it keeps full[name.size()] within the
    // text.
    if (StartsWithName(full, name) && full.size() > name.size() && (full[name.size()] == '.' || full[name.size()] == '[')) {
      error = std::string(name) + " is a group of fields; name one of them, such as " + f.name;
      return false;
    }
  }
  error = std::string(name) + ": no field of that name";
  return false;
}

// The record must reach to the end of the element, as Element does not check it. Each std::get
// matches the alternative that GetValue returns for that kind; a mismatch would throw.
std::string FormatElement(const Field& f, std::span<const std::uint8_t> record, std::size_t element) {
  const std::span<const std::uint8_t> bytes = f.Element(record, element);
  switch (f.kind) {
    case layout::Kind::Integer: {
      const std::int64_t v = std::get<std::int64_t>(f.get(bytes));
      return f.bitMask ? FormatBits(f, v) : std::to_string(v);
    }
    case layout::Kind::Real:
      return FormatReal(std::get<double>(f.get(bytes)));
    case layout::Kind::Text:
      return "\"" + std::get<std::string>(f.get(bytes)) + "\"";
    case layout::Kind::DateTime:
      return FormatDateTime(std::get<DosDateTime>(f.get(bytes)));
    case layout::Kind::Bytes:
      break;
  }
  bool zero = true;
  for (std::uint8_t b : bytes) zero = zero && b == 0;
  return "(" + std::to_string(f.width) + " bytes" + (zero ? ", all zero)" : ")");
}

std::string FormatField(const Field& f, std::span<const std::uint8_t> record) {
  std::string out;
  for (std::size_t i = 0; i < f.count; ++i) {
    if (i > 0) out += ' ';
    out += FormatElement(f, record, i);
  }
  return out;
}

// ParseBitNames puts this text into its error, so it doubles as the list of valid bit names, in
// the form "1=lockout 2=bankedTimeFine 4=bankedKbFine".
std::string DescribeType(const Field& f) {
  std::string what;
  switch (f.kind) {
    case layout::Kind::Integer:
      if (f.flag) {
        what = "0 or 1 (no/yes)";
      } else if (f.bitMask) {
        what = "bit mask " + RangeText(f);
        if (!f.bitNames.empty()) {
          what += ", bits";
          for (std::size_t bit = 0; bit < f.bitNames.size(); ++bit)
            what += " " + std::to_string(std::int64_t{1} << bit) + "=" + std::string(f.bitNames[bit]);
        }
      } else {
        what = std::string(f.typeName) + " " + RangeText(f);
      }
      break;
    case layout::Kind::Real:
      what = "decimal number";
      if (const std::string range = RealRangeText(f); !range.empty()) what += " " + range;
      break;
    case layout::Kind::Text:
      what = "text of up to " + std::to_string(f.capacity) + " characters";
      break;
    case layout::Kind::DateTime:
      what = "date and time YYYY-MM-DD HH:MM:SS";
      break;
    case layout::Kind::Bytes:
      return std::to_string(f.width) + " bytes, not changeable";
  }
  // The bounds are those the user types: 6 elements from index 1 read "6 values [1..6], each ..."
  // before the element's type.
  if (f.isArray)
    what = std::to_string(f.count) + " values [" + std::to_string(f.firstIndex) + ".." +
           std::to_string(f.firstIndex + f.count - 1) + "], each " + what;
  return what;
}

double ClampReal(const Field& f, double value) {
  if (value < f.realMin) return f.realMin;
  if (value > f.realMax) return f.realMax;
  return value;
}

bool ClampReals(std::span<const Field> fields, std::span<std::uint8_t> record) {
  bool changed = false;
  for (const Field& f : fields) {
    if (f.kind != layout::Kind::Real) continue;
    for (std::size_t i = 0; i < f.count; ++i) {
      const double value = std::get<double>(f.get(f.Element(record, i)));
      const double clamped = ClampReal(f, value);
      // A real within its range is not written back, so its bytes stay exactly as they were found.
      if (clamped == value) continue;
      f.put(f.Element(record, i), FieldValue{clamped});
      changed = true;
    }
  }
  return changed;
}

std::string FirstUnwritableValue(std::span<const Field> fields, std::span<const std::uint8_t> record) {
  for (const Field& f : fields) {
    for (std::size_t i = 0; i < f.count; ++i) {
      const std::span<const std::uint8_t> element = f.Element(record, i);
      const std::string name = f.name + (f.isArray ? "[" + std::to_string(f.firstIndex + i) + "]" : "");
      // Looks at the raw first byte, which for a text is its length, instead of a decoded value.
      // Integers other than flags, reals, dates and raw areas are not judged here.
      if (f.kind == layout::Kind::Text && element[0] > f.capacity)
        return name + ": a length of " + std::to_string(element[0]) + " in a text of up to " +
               std::to_string(f.capacity) + " characters";
      if (f.flag && element[0] > 1) return name + ": " + std::to_string(element[0]) + " where only 0 or 1 belongs";
    }
  }
  return {};
}

// Whatever the kind, value is assigned only on success, so a failed call leaves the caller's value
// as it was.
bool ParseValue(const Field& f, std::string_view text, FieldValue& value, std::string& error) {
  switch (f.kind) {
    case layout::Kind::Integer:
      return ParseInteger(f, text, value, error);
    case layout::Kind::Real:
      return ParseReal(f, text, value, error);
    case layout::Kind::Text:
      return ParseText(f, text, value, error);
    case layout::Kind::DateTime:
      return ParseDateTime(text, value, error);
    case layout::Kind::Bytes:
      break;
  }
  error = "cannot be changed";
  return false;
}

bool AssignField(std::span<const Field> fields, std::span<std::uint8_t> record, std::string_view name,
                 std::string_view text, std::string& error) {
  FieldRef ref;
  if (!FindField(fields, name, ref, error)) return false;
  const Field& f = *ref.field;
  // Uses the spelling of the field list, which may differ in letter case from what was typed;
  // errors from FindField show the typed name.
  const std::string shownName = ref.wholeField ? f.name : ElementName(f, ref.element);
  if (!f.Changeable()) {
    error = shownName + ": cannot be changed";
    return false;
  }

  // Every value is checked before the first is stored.
  std::vector<FieldValue> values;
  // A text may itself contain commas and blanks, so for an array of texts the whole input is one
  // value, stored in each element, and is never split.
  if (!ref.wholeField || !f.isArray || f.kind == layout::Kind::Text) {
    FieldValue v;
    if (!ParseValue(f, text, v, error)) {
      error = shownName + ": " + error;
      return false;
    }
    values.push_back(std::move(v));
  } else {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    // Runs of separators give empty pieces, which are skipped, so "1, 2" yields two parts. The
    // last round sets at to one past the size, which ends the loop.
    while (at <= text.size()) {
      std::size_t end = text.find_first_of(", \t", at);
      if (end == std::string_view::npos) end = text.size();
      if (end > at) parts.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    // An array of 6 takes 1 or 6 values; an empty input has no parts and is refused here as well,
    // unless the field has no elements.
    if (parts.size() != 1 && parts.size() != f.count) {
      error = shownName + ": give one value for all " + std::to_string(f.count) + " or " + std::to_string(f.count) +
              " values, not " + std::to_string(parts.size());
      return false;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
      FieldValue v;
      if (!ParseValue(f, parts[i], v, error)) {
        // A single value is meant for the whole array, so its error names the array; otherwise the
        // error names the element the bad value was for.
        error = (parts.size() == 1 ? shownName : ElementName(f, i)) + ": " + error;
        return false;
      }
      values.push_back(std::move(v));
    }
  }

  if (!ref.wholeField) {
    f.put(f.Element(record, ref.element), values[0]);
  } else {
    // values holds either one entry, repeated for each element, or exactly f.count entries, so
    // values[i] stays in bounds. A plain field has a count of 1 and takes the same path.
    for (std::size_t i = 0; i < f.count; ++i) f.put(f.Element(record, i), values.size() == 1 ? values[0] : values[i]);
  }
  return true;
}

}  // namespace record_fields
