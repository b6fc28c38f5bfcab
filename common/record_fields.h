#pragma once
// The fields of a record by name, for tools that show and change them (VXSETUP,
// the datafile manager).  Built from the record's own layout description, so a
// field is named, typed and ranged in one place only.
//
// Names:
//   bbsName                       a plain field
//   maxChequeTime                 an array as a whole (every element)
//   maxChequeTime[3]              one element; the arrays of VLTRN.CFG are
//                                 per speed class and count 1..6 like the
//                                 classes, other arrays count from 0
//   robPenalties[2].lockoutDays   a field of a nested record; arrays of
//                                 records count from 0 (penalty sets 0..10)
// Names are matched ignoring letter case.
//
// Fields work on the record's bytes (at least R::kSize of them), so a change
// leaves every other byte as it was, unused bytes included.  Texts are CP437
// bytes, as everywhere in the system.
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "common/record_layout.h"
#include "common/records/bank_config.h"

namespace record_fields {

// One element's value: integers of every width, reals, texts, dates; raw areas
// carry no value.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string, DosDateTime>;

struct Field {
  std::string name;              // full name; arrays without an index
  std::size_t offset = 0;        // of element 0 in the record
  std::size_t width = 0;         // bytes of one element
  std::size_t count = 1;         // elements
  bool isArray = false;
  std::size_t firstIndex = 0;    // the index that names element 0
  layout::Kind kind = layout::Kind::Integer;
  std::string_view typeName;     // "byte", "longint", "real", "text", ...
  std::int64_t min = 0;          // integers: what may be stored
  std::int64_t max = 0;
  double realMin = 0;            // reals: what makes sense
  double realMax = 0;
  std::size_t capacity = 0;      // texts: the longest text
  bool flag = false;             // a 0/1 byte
  bool bitMask = false;
  std::span<const std::string_view> bitNames;  // bit masks: names of bits 0, 1, ...
  FieldValue (*get)(std::span<const std::uint8_t> element) = nullptr;
  // Stores a value already checked against the field (ParseValue does that).
  void (*put)(std::span<std::uint8_t> element, const FieldValue& value) = nullptr;

  bool Changeable() const { return kind != layout::Kind::Bytes; }
  std::span<const std::uint8_t> Element(std::span<const std::uint8_t> record, std::size_t i) const {
    return record.subspan(offset + i * width, width);
  }
  std::span<std::uint8_t> Element(std::span<std::uint8_t> record, std::size_t i) const {
    return record.subspan(offset + i * width, width);
  }
};

// How a record type's arrays are numbered and its bit masks named.  Records
// that want other than the plain form say so here.
template <class R>
struct Presentation {
  static constexpr std::size_t kFirstArrayIndex = 0;
  static std::span<const std::string_view> BitNames(std::string_view /*fieldName*/) { return {}; }
};

inline constexpr std::string_view kPenaltyItemBits[] = {"lockout", "bankedTimeFine", "bankedKbFine", "bbsTimeFine",
                                                        "bbsKbFine"};

template <>
struct Presentation<BankConfig> {
  // Every array of the configuration holds one value per speed class 1..6.
  static constexpr std::size_t kFirstArrayIndex = 1;
  static std::span<const std::string_view> BitNames(std::string_view fieldName) {
    if (fieldName == "bankRobPenaltyItems" || fieldName == "userRobPenaltyItems") return kPenaltyItemBits;
    return {};
  }
};

namespace detail {

template <class C>
FieldValue GetValue(std::span<const std::uint8_t> b) {
  if constexpr (C::kKind == layout::Kind::Integer) {
    return FieldValue{static_cast<std::int64_t>(C::Get(b))};
  } else if constexpr (C::kKind == layout::Kind::Real) {
    return FieldValue{C::Get(b)};
  } else if constexpr (C::kKind == layout::Kind::Text) {
    return FieldValue{C::Get(b)};
  } else if constexpr (C::kKind == layout::Kind::DateTime) {
    return FieldValue{C::Get(b)};
  } else {
    return FieldValue{};
  }
}

template <class C>
void PutValue(std::span<std::uint8_t> b, const FieldValue& v) {
  if constexpr (C::kKind == layout::Kind::Integer) {
    C::Put(b, static_cast<typename C::Value>(std::get<std::int64_t>(v)));
  } else if constexpr (C::kKind == layout::Kind::Real) {
    C::Put(b, std::get<double>(v));
  } else if constexpr (C::kKind == layout::Kind::Text) {
    C::Put(b, std::get<std::string>(v));
  } else if constexpr (C::kKind == layout::Kind::DateTime) {
    C::Put(b, std::get<DosDateTime>(v));
  }
}

template <class C>
Field MakeField(std::string name, std::size_t offset, const layout::Meta& meta) {
  Field f;
  f.name = std::move(name);
  f.offset = offset;
  f.width = C::kWidth;
  f.kind = C::kKind;
  f.typeName = C::kTypeName;
  if constexpr (C::kKind == layout::Kind::Integer) {
    f.min = meta.min > C::kMin ? meta.min : C::kMin;
    f.max = meta.max < C::kMax ? meta.max : C::kMax;
  }
  if constexpr (C::kKind == layout::Kind::Real) {
    f.realMin = meta.realMin;
    f.realMax = meta.realMax;
  }
  if constexpr (C::kKind == layout::Kind::Text) f.capacity = C::kCapacity;
  f.flag = meta.flag;
  f.bitMask = meta.bitMask;
  f.get = &GetValue<C>;
  f.put = &PutValue<C>;
  return f;
}

// The layout visitor that lists the fields of record R, nested records
// prefixed with their own name.
template <class R>
class Lister {
 public:
  Lister(std::vector<Field>& out, std::string prefix, std::size_t base)
      : out_(out), prefix_(std::move(prefix)), base_(base) {}

  template <class C, class M>
  void Scalar(std::string_view name, std::size_t offset, M R::*, layout::Meta meta = {}) {
    Add(MakeField<C>(prefix_ + std::string(name), base_ + offset, meta), name);
  }
  template <class C, class M>
  void Array(std::string_view name, std::size_t offset, M R::*, layout::Meta meta = {}) {
    Field f = MakeField<C>(prefix_ + std::string(name), base_ + offset, meta);
    f.count = std::tuple_size_v<M>;
    f.isArray = true;
    f.firstIndex = Presentation<R>::kFirstArrayIndex;
    Add(std::move(f), name);
  }
  template <class S>
  void Record(std::string_view name, std::size_t offset, S R::*) {
    Lister<S> sub(out_, prefix_ + std::string(name) + ".", base_ + offset);
    S::Describe(sub);
  }
  template <class M>
  void RecordArray(std::string_view name, std::size_t offset, M R::*) {
    using S = typename M::value_type;
    for (std::size_t i = 0; i < std::tuple_size_v<M>; ++i) {
      Lister<S> sub(out_, prefix_ + std::string(name) + "[" + std::to_string(i) + "].", base_ + offset + i * S::kSize);
      S::Describe(sub);
    }
  }

 private:
  void Add(Field f, std::string_view localName) {
    if (f.bitMask) f.bitNames = Presentation<R>::BitNames(localName);
    out_.push_back(std::move(f));
  }

  std::vector<Field>& out_;
  std::string prefix_;
  std::size_t base_;
};

}  // namespace detail

// Every field of R in offset order, arrays of records expanded.
template <class R>
const std::vector<Field>& FieldsOf() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> out;
    detail::Lister<R> lister(out, "", 0);
    R::Describe(lister);
    return out;
  }();
  return fields;
}

// A field found by name: the whole field, or one element of an array.
struct FieldRef {
  const Field* field = nullptr;
  bool wholeField = true;
  std::size_t element = 0;  // 0-based, when !wholeField
};

// False with an error naming `name` when no field has that name.
bool FindField(std::span<const Field> fields, std::string_view name, FieldRef& found, std::string& error);

// The field of R named `name`, for code that reads one field straight from
// a record's bytes; a name that is not one of R's is a fault of the program,
// which stops there rather than read through no field.
template <class R>
const Field& FieldNamed(std::string_view name) {
  FieldRef ref;
  std::string error;
  if (!FindField(FieldsOf<R>(), name, ref, error)) std::abort();
  return *ref.field;
}

// The value of one element: integers in decimal (bit masks followed by the
// names of their set bits), reals with up to 11 significant digits, texts in
// double quotes, dates as YYYY-MM-DD HH:MM:SS, raw areas as their size.
std::string FormatElement(const Field& field, std::span<const std::uint8_t> record, std::size_t element);
// Every element of the field, separated by blanks.
std::string FormatField(const Field& field, std::span<const std::uint8_t> record);
// The type and range in words, e.g. "byte 1..3", "text of up to 99 characters".
std::string DescribeType(const Field& field);

// A real brought into the field's range (its nearest bound when outside).
double ClampReal(const Field& field, double value);
// Every real of the record brought into its range; true when any changed.
bool ClampReals(std::span<const Field> fields, std::span<std::uint8_t> record);

// The first element that no writer of the format stores, named with what it
// holds ("bbsName: a length of 200 in a text of up to 99 characters"): a
// text's length byte beyond its capacity, or a flag other than 0 and 1.
// Empty when every element is such a value: a damaged file or random bytes
// fail this at once, while any value a writer stores passes.
std::string FirstUnwritableValue(std::span<const Field> fields, std::span<const std::uint8_t> record);

// Reads `text` as a value of the field, checked against its type and range.
// A text in double quotes loses the outer pair.  False with an error that says
// what is wrong (without the field's name; callers add it).
bool ParseValue(const Field& field, std::string_view text, FieldValue& value, std::string& error);

// Changes the named field (an element, or every element of an array: one value
// for all or one value per element, separated by commas or blanks).  On an error
// the record is unchanged and `error` starts with the name.
bool AssignField(std::span<const Field> fields, std::span<std::uint8_t> record, std::string_view name,
                 std::string_view text, std::string& error);

// The same for a record held as a struct.
template <class R>
bool AssignField(R& record, std::string_view name, std::string_view text, std::string& error) {
  RecordBytes<R> bytes = EncodeRecord(record);
  if (!AssignField(FieldsOf<R>(), bytes, name, text, error)) return false;
  record = DecodeRecord<R>(bytes);
  return true;
}

}  // namespace record_fields
