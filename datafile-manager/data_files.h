#pragma once
// The bank's data files, in the directory the manager was started in.  An
// existing file is found whatever its letter case; a new one is upper case.
#include <string>

namespace dfm {

inline constexpr const char* kStateFile = "VLTRN.DAT";
inline constexpr const char* kBankFile = "BANKINFO.DAT";
inline constexpr const char* kInvestFile = "INVEST.DAT";
inline constexpr const char* kChequeFile = "CHEQUES.DAT";
inline constexpr const char* kPassbookFile = "PASSBOOK.DAT";
inline constexpr const char* kMessageHeaderFile = "VXMSGHDR.DAT";

std::string DataFilePath(const std::string& name);

}  // namespace dfm
