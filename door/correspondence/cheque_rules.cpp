/*
 * Works out a cheque's texts, checks and fate from strings and raw bytes alone, with no screen or
 * file access. At delivery each record goes through FateOf(), and one that stays is passed on to
 * Resealed().
 */
#include "door/correspondence/cheque_rules.h"

#include <algorithm>

#include "common/amount_in_words.h"
#include "common/lstring.h"
#include "common/seal.h"
#include "common/text.h"

std::string ChequeWords(std::int32_t amount, std::uint8_t currency) {
  std::string words = AmountInWords(LongToStr(amount));
  if (currency == kChequeKb) words += " KB";
  if (currency == kChequeMinutes) words += " Min";
  return words;
}

std::string PayeeName(std::string_view typed) { return Trim(typed); }

bool PayeeFits(std::string_view payee) { return payee.size() <= kChequeNameRoom; }

SignatureField SignatureFieldFor(std::string_view callerName) {
  SignatureField field;
  const int wanted = static_cast<int>(std::min<std::size_t>(callerName.size(), 79));
  // A name of 25 gives length 25 and, as 57 + 25 is 82, column 55; the limit of 79 above keeps the
  // column at 1 or more.
  if (wanted > field.length) field.length = wanted;
  // The field ends at column 79 at the latest.
  if (field.column + field.length > 80) field.column = 80 - field.length;
  return field;
}

bool SignatureMatches(std::string_view signature, std::string_view callerName) {
  return UpperCase(signature) == UpperCase(callerName);
}

ChequeFate FateOf(std::span<const std::uint8_t> raw, std::string_view upperCaller) {
  if (raw.size() < Cheque::kSize || !RecordSealVerifies<Cheque>(raw)) return ChequeFate::kDropped;
  const std::string recipient = DecodeLString(raw.subspan(31, 31));
  return UpperCase(recipient) == upperCaller ? ChequeFate::kDelivered : ChequeFate::kStays;
}

// The old seal is not checked here: FateOf() must have accepted the record first, or a broken one
// would come out with a valid seal.
RecordBytes<Cheque> Resealed(std::span<const std::uint8_t> raw) {
  RecordBytes<Cheque> out{};
  std::copy_n(raw.begin(), std::min(raw.size(), out.size()), out.begin());
  const std::span<std::uint8_t> bytes(out);
  const std::string seal = SealText(bytes.first(Cheque::kSealOffset));
  std::fill(out.begin() + Cheque::kSealOffset, out.end(), 0);
  EncodeLString(bytes.subspan(Cheque::kSealOffset), seal);
  return out;
}
