#pragma once
// The version the programs show on their screens, in the log and in the status
// bar.
#include <string>

inline constexpr char kVersion[] = "2.00a";
// "Vaulteron v2.00a"
inline std::string ProductTitle() { return std::string("Vaulteron v") + kVersion; }
