#pragma once
// The record seal: the CRC-32 of the bytes in front of the seal field, encoded
// as a 5-character scrambled text.  Sealing twice gives different texts with
// the same value, because the scramble key is random.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

std::string ScrambleText(std::string_view text);  // with a random key 1..127
// The same with a given key (tests; the key travels as the first character).
std::string ScrambleTextWithKey(std::string_view text, std::uint8_t key);
std::string DescrambleText(std::string_view text);
std::string SealText(std::span<const std::uint8_t> bytes);
// The seal text of a known CRC-32 of the covered bytes.
std::string SealTextOfCrc(std::uint32_t crc);
std::uint32_t SealValue(std::string_view seal);
// True when `seal` decodes to the CRC-32 of `covered`.
bool SealVerifies(std::span<const std::uint8_t> covered, std::string_view seal);
// The same when the CRC-32 of the covered bytes is known.
bool SealMatchesCrc(std::string_view seal, std::uint32_t crc);

// Reseals a record that has a kSealOffset: encodes it, seals the bytes before
// the seal field, and stores the seal text in record.sealCode.
template <class R>
void SealRecord(R& record);
// True when the record's raw bytes carry a seal that verifies.
template <class R>
bool RecordSealVerifies(std::span<const std::uint8_t> rawRecord);

// The same check in two halves, for a pass that reseals what it checked: the
// CRC-32 of the bytes the seal covers, and whether the stored seal matches it.
template <class R>
std::uint32_t CoveredCrc(std::span<const std::uint8_t> rawRecord);
template <class R>
bool StoredSealMatches(std::span<const std::uint8_t> rawRecord, std::uint32_t crc);
// Seals the record and encodes it over its old bytes in `out`, whose covered
// bytes have the CRC-32 `crcOfOut`: the new seal comes from the bytes changed.
template <class R>
void EncodeSealedOver(R& record, std::span<std::uint8_t> out, std::uint32_t crcOfOut);
// The same for a record read with DecodeRecordFields: its fields are written
// over `out`, whose raw areas stay as they are.
template <class R>
void EncodeFieldsSealedOver(R& record, std::span<std::uint8_t> out, std::uint32_t crcOfOut);

#include "common/seal_record.inl"
