#include "common/name_index.h"

#include <cstring>
#include <stdexcept>

#include "common/text.h"

namespace {

// A key store piece; keys (at most kMaxText bytes) never straddle two.
constexpr std::size_t kPieceBits = 20;
constexpr std::size_t kPieceBytes = std::size_t{1} << kPieceBits;
// Keys are addressed with 32 bits.
constexpr std::size_t kMostPieces = std::size_t{1} << (32 - kPieceBits);

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

// Slots for this many names: at most two thirds of them used.
std::size_t CapacityFor(std::size_t names) {
  const std::size_t capacity = names + names / 2 + 1;
  return capacity < 16 ? 16 : capacity;
}

}  // namespace

void NameIndex::Clear() {
  slots_.clear();
  pieces_.clear();
  pieceUsed_ = 0;
  size_ = 0;
}

void NameIndex::Reserve(std::size_t names) {
  const std::size_t capacity = CapacityFor(names);
  if (capacity <= slots_.size()) return;
  auto old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  for (const Slot& s : old) {
    if (s.keyLength == 0) continue;
    const char* key = KeyAt(s.keyAt);
    const std::size_t length = s.keyLength - 1u;
    slots_[SlotFor(key, length, HashOf(key, length))] = s;
  }
}

std::size_t NameIndex::KeyOf(std::string_view name, char* out) {
  // Names that differ only after kMaxText characters share one key.
  const std::size_t length = name.size() < kMaxText ? name.size() : kMaxText;
  for (std::size_t i = 0; i < length; ++i) out[i] = UpperChar(name[i]);
  return length;
}

std::uint64_t NameIndex::HashOf(const char* key, std::size_t length) {
  // The length seeds the hash because the last, partial word is padded with zeros.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, key + i, 8);
    h = Mix(h ^ w) + 0x9E3779B97F4A7C15ull;
  }
  std::uint64_t w = 0;
  std::memcpy(&w, key + i, length - i);
  return Mix(h ^ w);
}

// The high half of the hash scaled to the table: any size of table will do.
std::size_t NameIndex::HomeOf(std::uint64_t hash) const {
  return static_cast<std::size_t>(((hash >> 32) * static_cast<std::uint64_t>(slots_.size())) >> 32);
}

const char* NameIndex::KeyAt(std::uint32_t at) const {
  return pieces_[at >> kPieceBits].get() + (at & (kPieceBytes - 1));
}

std::uint32_t NameIndex::StoreKey(const char* key, std::size_t length) {
  if (pieces_.empty() || pieceUsed_ + length > kPieceBytes) {
    if (pieces_.size() == kMostPieces) throw std::length_error("NameIndex: too many names");
    // Left uninitialised: only the bytes the keys take are ever touched.
    pieces_.push_back(std::unique_ptr<char[]>(new char[kPieceBytes]));
    pieceUsed_ = 0;
  }
  std::memcpy(pieces_.back().get() + pieceUsed_, key, length);
  const auto at = static_cast<std::uint32_t>(((pieces_.size() - 1) << kPieceBits) | pieceUsed_);
  pieceUsed_ += length;
  return at;
}

std::size_t NameIndex::SlotFor(const char* key, std::size_t length, std::uint64_t hash) const {
  const std::size_t capacity = slots_.size();
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t at = HomeOf(hash);; at = at + 1 == capacity ? 0 : at + 1) {
    const Slot& s = slots_[at];
    if (s.keyLength == 0) return at;
    if (s.tag == tag && s.keyLength == length + 1 && std::memcmp(KeyAt(s.keyAt), key, length) == 0) return at;
  }
}

void NameIndex::Add(std::string_view name, std::uint64_t position, bool replace) {
  if (position > kMostPosition) throw std::length_error("NameIndex: position out of range");
  if (CapacityFor(size_ + 1) > slots_.size()) Reserve(size_ + 1 > 2 * size_ ? size_ + 1 : 2 * size_);
  char key[kMaxText];
  const std::size_t length = KeyOf(name, key);
  const std::uint64_t hash = HashOf(key, length);
  Slot& s = slots_[SlotFor(key, length, hash)];
  const bool used = s.keyLength != 0;
  if (used && !replace) return;
  if (!used) {
    s.tag = static_cast<std::uint32_t>(hash);
    s.keyAt = StoreKey(key, length);
    s.keyLength = static_cast<std::uint16_t>(length + 1);
    ++size_;
  }
  s.positionLow = static_cast<std::uint32_t>(position);
  s.positionHigh = static_cast<std::uint16_t>(position >> 32);
}

void NameIndex::AddFirst(std::string_view name, std::uint64_t position) { Add(name, position, false); }

void NameIndex::AddLast(std::string_view name, std::uint64_t position) { Add(name, position, true); }

bool NameIndex::Replace(std::string_view name, std::uint64_t position) {
  const std::optional<std::size_t> place = PlaceOf(name);
  if (!place) return false;
  ReplaceAt(*place, position);
  return true;
}

std::optional<std::size_t> NameIndex::PlaceOf(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  char key[kMaxText];
  const std::size_t length = KeyOf(name, key);
  const std::size_t place = SlotFor(key, length, HashOf(key, length));
  if (slots_[place].keyLength == 0) return std::nullopt;
  return place;
}

void NameIndex::ReplaceAt(std::size_t place, std::uint64_t position) {
  if (position > kMostPosition) throw std::length_error("NameIndex: position out of range");
  Slot& s = slots_[place];
  s.positionLow = static_cast<std::uint32_t>(position);
  s.positionHigh = static_cast<std::uint16_t>(position >> 32);
}

std::optional<std::uint64_t> NameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  char key[kMaxText];
  const std::size_t length = KeyOf(name, key);
  const Slot& s = slots_[SlotFor(key, length, HashOf(key, length))];
  if (s.keyLength == 0) return std::nullopt;
  return (static_cast<std::uint64_t>(s.positionHigh) << 32) | s.positionLow;
}

void NameIndex::Prefetch(std::string_view name) const {
  if (slots_.empty()) return;
  char key[kMaxText];
  const std::size_t length = KeyOf(name, key);
  __builtin_prefetch(&slots_[HomeOf(HashOf(key, length))]);
}
