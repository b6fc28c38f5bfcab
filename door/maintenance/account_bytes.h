#pragma once
// Single fields of a stored BankAccount, read straight from its bytes: the
// night's passes that only look at a name or the removal marker need not
// decode all 1313 bytes of every account.  The offsets come from the record's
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

// About a mebibyte of accounts per block: the night's passes read
// BANKINFO.DAT (opened with records of one byte) a block at a time.
inline constexpr std::uint64_t kAccountsPerBlock = 800;
// Accounts [first, first + count) of the file, as bytes.
bool ReadAccounts(platform::RecordFile& file, std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& out);
// Account `i` of a block read so.
std::span<std::uint8_t> RecordIn(std::vector<std::uint8_t>& block, std::uint64_t i);

std::string StoredUserName(std::span<const std::uint8_t> raw);
// The same name without a copy, valid as long as `raw`.
std::string_view StoredUserNameView(std::span<const std::uint8_t> raw);
std::string_view StoredUserLocationView(std::span<const std::uint8_t> raw);

