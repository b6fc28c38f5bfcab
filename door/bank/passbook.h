#pragma once
#include <cstdint>
#include <string>
// Journal entries in PASSBOOK.DAT: for the caller (balances of gAccount) or for
// another user (balances as stored; nothing when there is no such account).
void PostPassbook(std::uint8_t entryType, std::int32_t kbWithdrawn, std::int32_t kbDeposited,
                  std::int32_t timeWithdrawn, std::int32_t timeDeposited);
void PostPassbookFor(const std::string& name, std::uint8_t entryType, std::int32_t kbWithdrawn,
                     std::int32_t kbDeposited, std::int32_t timeWithdrawn, std::int32_t timeDeposited);
