#pragma once
// The 20-character amount field of the work area's questions: drawn in the
// prompt background at the cursor, digits up to `maximum` (">" fills it in).
#include <cstdint>

// The value typed; -1 when the field was left empty.
std::int32_t ReadAmountField(std::int32_t maximum);
