#pragma once
// The rules of a cheque apart from its screens: units and words, the payee
// and signature checks, the place of the signature, and which records of
// CHEQUES.DAT leave the file at a caller's entry.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/cheque.h"

inline constexpr std::uint8_t kChequeKb = 0;
inline constexpr std::uint8_t kChequeMinutes = 1;

// The room of the name fields of a cheque.
inline constexpr std::size_t kChequeNameRoom = 30;

// The amount in words and the unit: " KB", " Min", or none for another currency value.
std::string ChequeWords(std::int32_t amount, std::uint8_t currency);

// The payee as stored: the typed name without blanks around it.
std::string PayeeName(std::string_view typed);
// Whether a stored payee fits its field (a cut name could never be delivered).
bool PayeeFits(std::string_view payee);

// The signature field: as long as the caller's name when that is longer than
// the drawn 20, and moved left when the row would not hold it.
struct SignatureField {
  int column = 57;
  int length = 20;
};
SignatureField SignatureFieldFor(std::string_view callerName);
// Letter case aside, the signature is the caller's name exactly (no trimming).
bool SignatureMatches(std::string_view signature, std::string_view callerName);

// What the entry does with each record of CHEQUES.DAT.
enum class ChequeFate { kStays, kDelivered, kDropped };
// A broken seal drops the record; a recipient equal to the caller's name
// (upper-cased, untrimmed) delivers it.
ChequeFate FateOf(std::span<const std::uint8_t> raw, std::string_view upperCaller);
// The raw record with a fresh seal over its bytes 0..159, the rest unchanged.
RecordBytes<Cheque> Resealed(std::span<const std::uint8_t> raw);
