#pragma once
// Netting of the caller's daily deposit and withdrawal counters.
#include <cstdint>

// The smaller of the two is subtracted from the larger and becomes 0 (equal
// values both become 0).
void NetOffPair(std::int32_t& deposited, std::int32_t& withdrawn);
// The time pair of gAccount first, then the KB pair.
void NetOffPairs();
