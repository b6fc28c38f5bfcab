#pragma once
// BANKINFO.DAT and VLTRN.DAT.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/records/bank_account.h"
#include "platform/record_file.h"

extern BankAccount gAccount;  // the caller's account, held for the call

// BANKINFO.DAT in the data directory, open for the call (created when missing).
platform::RecordFile& OpenBankFile();
platform::RecordFile& BankFile();
void CloseBankFile();

struct FoundAccount {
  std::int64_t index = -1;  // -1 when not found
  BankAccount account;
};
// Trims and upper-cases both names.
FoundAccount FindAccount(const std::string& name);
// Every whole account of BANKINFO.DAT in order, as its bytes, read about a
// mebibyte at a time, until `visit` returns false; how many it visited.  The
// caller's record in memory is not touched.
std::uint64_t ForEachStoredAccount(
    const std::function<bool(std::uint64_t index, std::span<const std::uint8_t> record)>& visit);
// Reseals and writes the record.
void WriteAccount(std::int64_t index, BankAccount account);
void WriteBankState(std::int64_t recordIndex);
