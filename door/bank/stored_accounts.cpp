/*
 * Fetches account records as raw bytes and picks single fields out of them without decoding a
 * whole record. ReadAccounts fills a caller's buffer, RecordIn cuts one record's span from it, and
 * the field readers work on that span. Spans and views point into the buffer, so they are good
 * only until it is read into again.
 */
#include "door/bank/stored_accounts.h"

#include "common/le_bytes.h"

#include "common/lstring.h"
#include "common/record_fields.h"
#include "platform/record_file.h"

namespace {

std::string TextField(std::span<const std::uint8_t> raw, const record_fields::Field& field) {
  return DecodeLString(raw.subspan(field.offset, field.width));
}

}  // namespace

bool ReadAccounts(platform::RecordFile& file, std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& out) {
  // This size is the only count the read is given, so it must be set first.
  out.resize(static_cast<std::size_t>(count * BankAccount::kSize));
  return file.Read(first, out);
}

std::span<std::uint8_t> RecordIn(std::vector<std::uint8_t>& block, std::uint64_t i) {
  // `i` must be below the count read: record 2 covers bytes 2626 to 3938.
  return std::span(block).subspan(static_cast<std::size_t>(i * BankAccount::kSize), BankAccount::kSize);
}

std::string StoredUserName(std::span<const std::uint8_t> raw) {
  // Static, so the lookup by name runs once and not for each account of a pass.
  static const record_fields::Field& field = record_fields::FieldNamed<BankAccount>("userName");
  return TextField(raw, field);
}

std::string_view StoredUserNameView(std::span<const std::uint8_t> raw) {
  static const record_fields::Field& field = record_fields::FieldNamed<BankAccount>("userName");
  return LStringView(raw.subspan(field.offset, field.width));
}

std::int32_t StoredHostUserNumber(std::span<const std::uint8_t> raw) {
  static const record_fields::Field& field = record_fields::FieldNamed<BankAccount>("hostUserNumber");
  return GetI32(raw, field.offset);
}

std::string_view StoredUserLocationView(std::span<const std::uint8_t> raw) {
  static const record_fields::Field& field = record_fields::FieldNamed<BankAccount>("userLocation");
  return LStringView(raw.subspan(field.offset, field.width));
}
