#pragma once
// Single fields of a stored BankAccount, read straight from its bytes: the
// night's passes that only look at a name or the removal marker need not
// decode all 1313 bytes of every account.  The offsets come from the record's
// own description.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/records/bank_account.h"

std::string StoredUserName(std::span<const std::uint8_t> raw);
// The same name without a copy, valid as long as `raw`.
std::string_view StoredUserNameView(std::span<const std::uint8_t> raw);
// Without the spaces at either end, as Trim gives it.
std::string_view TrimmedView(std::string_view text);
std::string StoredUserLocation(std::span<const std::uint8_t> raw);

// Seals the record and encodes it into `out` (BankAccount::kSize bytes) with
// one encoding: the seal is made over the encoded bytes and put in place.
void EncodeSealed(BankAccount& account, std::span<std::uint8_t> out);

