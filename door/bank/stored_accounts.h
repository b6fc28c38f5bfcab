#pragma once
// BANKINFO.DAT read as bytes, a block of accounts at a time, and single
// fields read straight from an account's bytes: the passes over every account
// (the account load, FindAccount, the night) that only look at a name or two
// need not decode all 1313 bytes of each.  The offsets come from the record's
// own description.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/bank_account.h"

namespace platform {
class RecordFile;
}

// About a mebibyte of accounts per block.
inline constexpr std::uint64_t kAccountsPerBlock = (std::uint64_t{1} << 20) / BankAccount::kSize;
// Accounts [first, first + count) of BANKINFO.DAT (opened with its record
// size), as bytes; false when the file ends before them.
bool ReadAccounts(platform::RecordFile& file, std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& out);
// Account `i` of a block read so.
std::span<std::uint8_t> RecordIn(std::vector<std::uint8_t>& block, std::uint64_t i);

std::string StoredUserName(std::span<const std::uint8_t> raw);
// The same name without a copy, valid as long as `raw`.
std::string_view StoredUserNameView(std::span<const std::uint8_t> raw);
std::string_view StoredUserLocationView(std::span<const std::uint8_t> raw);
// The host user the account is bound to (0: none), read in place.
std::int32_t StoredHostUserNumber(std::span<const std::uint8_t> raw);

