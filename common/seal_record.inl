// Template parts of seal.h.
#include <algorithm>
#include <array>

#include "common/crc32.h"
#include "common/lstring.h"
#include "common/record_layout.h"

template <class R>
void SealRecord(R& record) {
  record.sealCode.clear();
  const auto bytes = EncodeRecord(record);
  record.sealCode = SealText(std::span<const std::uint8_t>(bytes).first(R::kSealOffset));
}

template <class R>
bool RecordSealVerifies(std::span<const std::uint8_t> rawRecord) {
  if (rawRecord.size() < R::kSize) return false;
  return StoredSealMatches<R>(rawRecord, CoveredCrc<R>(rawRecord));
}

template <class R>
std::uint32_t CoveredCrc(std::span<const std::uint8_t> rawRecord) {
  return Crc32OfBuffer(rawRecord.first(R::kSealOffset));
}

template <class R>
bool StoredSealMatches(std::span<const std::uint8_t> rawRecord, std::uint32_t crc) {
  return SealMatchesCrc(DecodeLString(rawRecord.subspan(R::kSealOffset, R::kSize - R::kSealOffset)), crc);
}

template <class R>
void EncodeSealedOver(R& record, std::span<std::uint8_t> out, std::uint32_t crcOfOut) {
  record.sealCode.clear();
  const auto bytes = EncodeRecord(record);
  const auto covered = std::span<const std::uint8_t>(bytes).first(R::kSealOffset);
  record.sealCode = SealTextOfCrc(Crc32OfChanged(crcOfOut, out.first(R::kSealOffset), covered));
  std::copy(bytes.begin(), bytes.end(), out.begin());
  EncodeLString(out.subspan(R::kSealOffset, R::kSize - R::kSealOffset), record.sealCode);
}

template <class R>
void EncodeFieldsSealedOver(R& record, std::span<std::uint8_t> out, std::uint32_t crcOfOut) {
  record.sealCode.clear();
  std::array<std::uint8_t, R::kSealOffset> before;
  std::copy(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(R::kSealOffset), before.begin());
  EncodeRecordFieldsOver(record, out);
  record.sealCode = SealTextOfCrc(Crc32OfChanged(crcOfOut, before, out.first(R::kSealOffset)));
  EncodeLString(out.subspan(R::kSealOffset, R::kSize - R::kSealOffset), record.sealCode);
}
