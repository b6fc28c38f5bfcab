#pragma once
// Who is still a user of a today's host, for the nightly run's removal of
// departed users' accounts.  Synchronet's user base (data/user/user.tab) is
// read as the host's own readers read it; any other host hands the night a
// list of its current users' names, one a line, made with its own tools.
// Neither is ever written.  Names compare upper-cased (a..z), blanks at either
// end ignored.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// One record of user.tab: 1000 bytes, user n at (n - 1) * 1000, TAB-separated
// fields padded with TABs and ended by LF.
struct UserTabRecord {
  static constexpr std::size_t kSize = 1000;
  static constexpr std::size_t kAliasField = 1;
  static constexpr std::size_t kMiscField = 16;  // hexadecimal flags
  static constexpr std::uint32_t kDeleted = 0x01;
  static constexpr std::uint32_t kInactive = 0x40;

  std::string alias;
  std::uint32_t misc = 0;
  bool Deleted() const { return (misc & kDeleted) != 0; }
};

// The fields of one record; a field runs to the next TAB, LF or the record's
// end, and a misc field that is no hexadecimal number reads as 0.
UserTabRecord ParseUserTabRecord(std::span<const std::uint8_t> record);

class HostUserBase {
 public:
  // Reads Synchronet's user.tab.  Each block of records is read under a
  // shared fcntl lock on its byte range, as the host's readers lock a record;
  // a partial record at the end is ignored.  nullopt, with the reason in
  // `error`, when the file cannot be read.
  static std::optional<HostUserBase> ReadUserTab(const std::string& path, std::string& error);
  // Reads a list of names, one a line (LF or CR LF; empty lines skipped).
  static std::optional<HostUserBase> ReadNameList(const std::string& path, std::string& error);
  // From bytes already in memory (the same rules; for tests and fuzzing).
  static HostUserBase FromUserTab(std::span<const std::uint8_t> bytes);
  static HostUserBase FromNameList(std::span<const std::uint8_t> bytes);

  // A live user holds the name.
  bool HasName(std::string_view name) const;
  // User `number` (from 1) exists and is not deleted.  Always false for a
  // list of names, which carries no numbers.
  bool HasNumber(std::int32_t number) const;
  // Not a departed user: an account bound to a user number asks by number
  // (the alias of a deleted user may be registered again by a newcomer), an
  // unbound one, or any account against a list of names, by name.
  bool StillAUser(std::string_view name, std::int32_t boundNumber) const;
  std::size_t LiveCount() const { return names_.size(); }

 private:
  void AddRecord(std::span<const std::uint8_t> record, std::uint32_t number);
  void AddName(std::string_view name);
  std::unordered_set<std::string> names_;  // upper-cased, trimmed
  std::vector<bool> live_;                 // by number - 1
  bool numbered_ = false;                  // a user base; a list of names has no numbers
};
