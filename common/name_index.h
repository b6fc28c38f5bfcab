#pragma once
// Names to record positions, matched upper-cased (ASCII letters, as UpperCase
// does), for the passes that ask about every name of a large file.  Open
// addressing over one table of small slots and a store of the keys in large
// pieces: neither an insert nor a lookup allocates per name, a lookup takes
// the name as it is stored, and a name costs about 40 bytes besides its key.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_table.h"

class NameIndex {
 public:
  void Clear();
  void Reserve(std::size_t names);
  // Keeps the position already held for the name (the first one wins).
  void AddFirst(std::string_view name, std::uint64_t position);
  // Replaces the position held for the name (the last one wins).
  void AddLast(std::string_view name, std::uint64_t position);
  // Replaces the position of a name already held; false (nothing added)
  // when the index does not hold the name.
  bool Replace(std::string_view name, std::uint64_t position);
  std::optional<std::uint64_t> Find(std::string_view name) const;
  // Where the index keeps the name's position, looked up once (on any
  // thread: it only looks) for a ReplaceAt later; nullopt when the index
  // does not hold the name.  A place stays good until the next Add.
  std::optional<std::size_t> PlaceOf(std::string_view name) const;
  void ReplaceAt(std::size_t place, std::uint64_t position);
  // Fetches the table's memory for the name ahead of an Add or a Find: a pass
  // over many names prefetches a block of them first, so that their lookups
  // do not each wait for the memory in turn.
  void Prefetch(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name).has_value(); }
  std::size_t Size() const { return size_; }

  // The largest position a slot holds.
  static constexpr std::uint64_t kMostPosition = (std::uint64_t{1} << 48) - 1;

 private:
  struct Slot {
    std::uint32_t tag = 0;     // the low half of the key's hash
    std::uint32_t keyAt = 0;   // in the key store
    std::uint32_t positionLow = 0;
    std::uint16_t positionHigh = 0;
    std::uint16_t keyLength = 0;  // the key's length + 1; 0: a free slot
  };
  static_assert(sizeof(Slot) == 16);

  // The upper-cased key (cut as UpperCase cuts it) into `out`; its length.
  static std::size_t KeyOf(std::string_view name, char* out);
  static std::uint64_t HashOf(const char* key, std::size_t length);
  std::size_t HomeOf(std::uint64_t hash) const;
  const char* KeyAt(std::uint32_t at) const;
  std::uint32_t StoreKey(const char* key, std::size_t length);
  // The slot holding the key, or the free slot where it belongs.
  std::size_t SlotFor(const char* key, std::size_t length, std::uint64_t hash) const;
  void Add(std::string_view name, std::uint64_t position, bool replace);

  std::vector<Slot, platform::LargeTableAllocator<Slot>> slots_;
  // The keys, one after the other in pieces that never move once made.
  std::vector<std::unique_ptr<char[]>> pieces_;
  std::size_t pieceUsed_ = 0;
  std::size_t size_ = 0;
};
