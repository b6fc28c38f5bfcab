/*
 * Implements a hash table with linear probing whose slots refer to upper-cased keys in one string.
 * Add, Find and Prefetch turn a name into the same key and hash, and start at the hash masked by
 * the table size, which must therefore be a power of two. Add grows the table before it is more
 * than half full, so SlotFor always meets a free slot and ends.
 */
#include "common/name_index.h"

#include <cstring>

#include "common/text.h"

namespace {

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

}  // namespace

void NameIndex::Clear() {
  slots_.clear();
  keys_.clear();
  size_ = 0;
}

void NameIndex::Reserve(std::size_t names) {
  std::size_t capacity = 16;
  while (capacity < names * 2) capacity *= 2;
  if (capacity <= slots_.size()) return;
  auto old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  for (const Slot& s : old) {
    if (!s.used) continue;
    // Slots are placed anew by their saved hash; the key text stays where it is.
    const std::size_t at = SlotFor(keys_.data() + s.keyAt, s.keyLength, s.hash);
    slots_[at] = s;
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

std::size_t NameIndex::SlotFor(const char* key, std::size_t length, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
    const Slot& s = slots_[at];
    if (!s.used) return at;
    if (s.hash == hash && s.keyLength == length && std::memcmp(keys_.data() + s.keyAt, key, length) == 0) return at;
  }
}

void NameIndex::Add(std::string_view name, std::uint64_t position, bool replace) {
  // With 16 slots the ninth name calls Reserve(16), which gives 32. This must precede SlotFor, as
  // growing moves the slots.
  if ((size_ + 1) * 2 > slots_.size()) Reserve(size_ + 1 > slots_.size() ? size_ + 1 : slots_.size());
  char key[kMaxText];
  const std::size_t length = KeyOf(name, key);
  const std::uint64_t hash = HashOf(key, length);
  Slot& s = slots_[SlotFor(key, length, hash)];
  if (s.used) {
    if (replace) s.position = position;
    return;
  }
  // An offset, not a pointer, since appending may move the key buffer.
  s = Slot{hash, position, static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(length), true};
  keys_.append(key, length);
  ++size_;
}

void NameIndex::AddFirst(std::string_view name, std::uint64_t position) { Add(name, position, false); }

void NameIndex::AddLast(std::string_view name, std::uint64_t position) { Add(name, position, true); }

std::optional<std::uint64_t> NameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  char key[kMaxText];
  const std::size_t length = KeyOf(name, key);
  const Slot& s = slots_[SlotFor(key, length, HashOf(key, length))];
  if (!s.used) return std::nullopt;
  return s.position;
}

void NameIndex::Prefetch(std::string_view name) const {
  if (slots_.empty()) return;
  char key[kMaxText];
  const std::size_t length = KeyOf(name, key);
  // Fetches only the first slot probed.
  __builtin_prefetch(&slots_[static_cast<std::size_t>(HashOf(key, length)) & (slots_.size() - 1)]);
}
