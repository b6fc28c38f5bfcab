// Template parts of seal.h.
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
  const std::string seal = DecodeLString(rawRecord.subspan(R::kSealOffset, R::kSize - R::kSealOffset));
  return SealVerifies(rawRecord.first(R::kSealOffset), seal);
}
