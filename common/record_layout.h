#pragma once
// One description of each fixed-record layout serves every use of it: the byte
// codec, the configuration tool (fields by name, type and range) and the editors.
//
// A record type R declares
//   static constexpr std::size_t kSize = ...;
//   template <class V> static void Describe(V& v);
// and Describe calls, in offset order, one of these for every field:
//   v.template Scalar<Codec>(name, offset, &R::member, meta)
//   v.template Array<Codec>(name, offset, &R::member, meta)     // std::array member
//   v.Record(name, offset, &R::member)                          // nested layout
//   v.RecordArray(name, offset, &R::member)                     // std::array of nested
// where Codec is one of the field codecs below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/dos_datetime.h"
#include "common/le_bytes.h"
#include "common/lstring.h"
#include "common/real6.h"

namespace layout {

// What a tool may store in a numeric field, beyond what its bytes can hold.
struct Meta {
  std::int64_t min = std::numeric_limits<std::int64_t>::min();
  std::int64_t max = std::numeric_limits<std::int64_t>::max();
  bool bitMask = false;  // shown and set as bits
  bool flag = false;     // a 0/1 byte
  // Reals: the values that make sense for the setting.
  double realMin = -std::numeric_limits<double>::infinity();
  double realMax = std::numeric_limits<double>::infinity();
};
inline constexpr Meta Range(std::int64_t lo, std::int64_t hi) { return Meta{lo, hi, false, false}; }
inline constexpr Meta Flag() { return Meta{0, 1, false, true}; }
inline constexpr Meta BitMask(std::int64_t hi) { return Meta{0, hi, true, false}; }
inline constexpr Meta RealRange(double lo, double hi = std::numeric_limits<double>::infinity()) {
  Meta m;
  m.realMin = lo;
  m.realMax = hi;
  return m;
}

enum class Kind { Integer, Real, Text, Bytes, DateTime };

struct U8 {
  using Value = std::uint8_t;
  static constexpr std::size_t kWidth = 1;
  static constexpr Kind kKind = Kind::Integer;
  static constexpr std::int64_t kMin = 0, kMax = 255;
  static constexpr std::string_view kTypeName = "byte";
  static Value Get(std::span<const std::uint8_t> b) { return GetU8(b, 0); }
  static void Put(std::span<std::uint8_t> b, Value v) { PutU8(b, 0, v); }
};
struct U16 {
  using Value = std::uint16_t;
  static constexpr std::size_t kWidth = 2;
  static constexpr Kind kKind = Kind::Integer;
  static constexpr std::int64_t kMin = 0, kMax = 65535;
  static constexpr std::string_view kTypeName = "word";
  static Value Get(std::span<const std::uint8_t> b) { return GetU16(b, 0); }
  static void Put(std::span<std::uint8_t> b, Value v) { PutU16(b, 0, v); }
};
struct I16 {
  using Value = std::int16_t;
  static constexpr std::size_t kWidth = 2;
  static constexpr Kind kKind = Kind::Integer;
  static constexpr std::int64_t kMin = -32768, kMax = 32767;
  static constexpr std::string_view kTypeName = "int16";
  static Value Get(std::span<const std::uint8_t> b) { return GetI16(b, 0); }
  static void Put(std::span<std::uint8_t> b, Value v) { PutI16(b, 0, v); }
};
struct I32 {
  using Value = std::int32_t;
  static constexpr std::size_t kWidth = 4;
  static constexpr Kind kKind = Kind::Integer;
  static constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  static constexpr std::string_view kTypeName = "longint";
  static Value Get(std::span<const std::uint8_t> b) { return GetI32(b, 0); }
  static void Put(std::span<std::uint8_t> b, Value v) { PutI32(b, 0, v); }
};
struct Real {
  using Value = double;
  static constexpr std::size_t kWidth = 6;
  static constexpr Kind kKind = Kind::Real;
  static constexpr std::string_view kTypeName = "real";
  static Value Get(std::span<const std::uint8_t> b) { return DecodeReal6(b); }
  static void Put(std::span<std::uint8_t> b, Value v) {
    const Real6Bytes r = EncodeReal6(v);
    for (std::size_t i = 0; i < 6; ++i) b[i] = r[i];
  }
};
// LString[N]: N + 1 bytes.
template <std::size_t N>
struct LStr {
  using Value = std::string;
  static constexpr std::size_t kWidth = N + 1;
  static constexpr std::size_t kCapacity = N;
  static constexpr Kind kKind = Kind::Text;
  static constexpr std::string_view kTypeName = "text";
  static Value Get(std::span<const std::uint8_t> b) { return DecodeLString(b.first(kWidth)); }
  static void Put(std::span<std::uint8_t> b, const Value& v) { EncodeLString(b.first(kWidth), v); }
};
// N raw bytes, carried as they are (reserved areas, fixed header texts).
template <std::size_t N>
struct Raw {
  using Value = std::array<std::uint8_t, N>;
  static constexpr std::size_t kWidth = N;
  static constexpr Kind kKind = Kind::Bytes;
  static constexpr std::string_view kTypeName = "bytes";
  static Value Get(std::span<const std::uint8_t> b) {
    Value v{};
    std::memcpy(v.data(), b.first(N).data(), N);
    return v;
  }
  static void Put(std::span<std::uint8_t> b, const Value& v) { std::memcpy(b.first(N).data(), v.data(), N); }
};
struct DateTime {
  using Value = DosDateTime;
  static constexpr std::size_t kWidth = 4;
  static constexpr Kind kKind = Kind::DateTime;
  static constexpr std::string_view kTypeName = "dos date-time";
  static Value Get(std::span<const std::uint8_t> b) { return DosDateTime{GetU32(b, 0)}; }
  static void Put(std::span<std::uint8_t> b, Value v) { PutU32(b, 0, v.packed); }
};

// ---- The codec: a record to and from its bytes ----

// With kFieldsOnly, raw byte areas (Bytes fields such as reserved areas) are
// neither read nor written: they keep what the bytes hold.
template <class R, bool kFieldsOnly = false>
class Encoder {
 public:
  Encoder(const R& record, std::span<std::uint8_t> out) : r_(record), out_(out) {}

  template <class C, class M>
  void Scalar(std::string_view, std::size_t offset, M R::*member, Meta = {}) {
    if constexpr (kFieldsOnly && C::kKind == Kind::Bytes) return;
    C::Put(out_.subspan(offset, C::kWidth), r_.*member);
  }
  template <class C, class M>
  void Array(std::string_view, std::size_t offset, M R::*member, Meta = {}) {
    if constexpr (kFieldsOnly && C::kKind == Kind::Bytes) return;
    const auto& arr = r_.*member;
    for (std::size_t i = 0; i < arr.size(); ++i) C::Put(out_.subspan(offset + i * C::kWidth, C::kWidth), arr[i]);
  }
  template <class S>
  void Record(std::string_view, std::size_t offset, S R::*member) {
    Encoder<S, kFieldsOnly> sub(r_.*member, out_.subspan(offset, S::kSize));
    S::Describe(sub);
  }
  template <class M>
  void RecordArray(std::string_view, std::size_t offset, M R::*member) {
    const auto& arr = r_.*member;
    using S = typename M::value_type;
    for (std::size_t i = 0; i < arr.size(); ++i) {
      Encoder<S, kFieldsOnly> sub(arr[i], out_.subspan(offset + i * S::kSize, S::kSize));
      S::Describe(sub);
    }
  }

 private:
  const R& r_;
  std::span<std::uint8_t> out_;
};

template <class R, bool kFieldsOnly = false>
class Decoder {
 public:
  Decoder(R& record, std::span<const std::uint8_t> in) : r_(record), in_(in) {}

  template <class C, class M>
  void Scalar(std::string_view, std::size_t offset, M R::*member, Meta = {}) {
    if constexpr (kFieldsOnly && C::kKind == Kind::Bytes) return;
    r_.*member = C::Get(in_.subspan(offset, C::kWidth));
  }
  template <class C, class M>
  void Array(std::string_view, std::size_t offset, M R::*member, Meta = {}) {
    if constexpr (kFieldsOnly && C::kKind == Kind::Bytes) return;
    auto& arr = r_.*member;
    for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = C::Get(in_.subspan(offset + i * C::kWidth, C::kWidth));
  }
  template <class S>
  void Record(std::string_view, std::size_t offset, S R::*member) {
    Decoder<S, kFieldsOnly> sub(r_.*member, in_.subspan(offset, S::kSize));
    S::Describe(sub);
  }
  template <class M>
  void RecordArray(std::string_view, std::size_t offset, M R::*member) {
    auto& arr = r_.*member;
    using S = typename M::value_type;
    for (std::size_t i = 0; i < arr.size(); ++i) {
      Decoder<S, kFieldsOnly> sub(arr[i], in_.subspan(offset + i * S::kSize, S::kSize));
      S::Describe(sub);
    }
  }

 private:
  R& r_;
  std::span<const std::uint8_t> in_;
};

}  // namespace layout

template <class R>
using RecordBytes = std::array<std::uint8_t, R::kSize>;

// Bytes not covered by any field stay 0.
template <class R>
RecordBytes<R> EncodeRecord(const R& record) {
  RecordBytes<R> out{};
  layout::Encoder<R> e(record, out);
  R::Describe(e);
  return out;
}

// Callers check that they read a whole record.  A shorter span, which no caller
// should pass, gives the all-zero record rather than bytes from beyond it.
template <class R>
R DecodeRecord(std::span<const std::uint8_t> bytes) {
  R record{};
  if (bytes.size() < R::kSize) return record;
  layout::Decoder<R> d(record, bytes.first(R::kSize));
  R::Describe(d);
  return record;
}

// For a pass that changes a few fields of many records in place: the record's
// fields without its raw byte areas (they stay zero in the result) ...
template <class R>
R DecodeRecordFields(std::span<const std::uint8_t> bytes) {
  R record{};
  if (bytes.size() < R::kSize) return record;
  layout::Decoder<R, true> d(record, bytes.first(R::kSize));
  R::Describe(d);
  return record;
}

// ... and written back over the same bytes, whose raw areas (and any bytes no
// field covers) stay as they are.
template <class R>
void EncodeRecordFieldsOver(const R& record, std::span<std::uint8_t> out) {
  layout::Encoder<R, true> e(record, out.first(R::kSize));
  R::Describe(e);
}
