#pragma once
// The caller's passbook: every entry, or those since a day and month, on a
// full-screen page.  Viewing it stamps the account's passbookViewedAt.
#include <cstdint>
#include <string>

void PassbookViewer();

// The three-character code of an entry type in the Item column ("SC " and
// "WD " end in a blank); "???" for a type outside 0..13.
std::string PassbookItemCode(std::uint8_t entryType);
