#pragma once
// The 20-character amount field of the work area's questions: drawn in the
// prompt background at the cursor, digits up to `maximum` (">" fills it in).
#include <cstdint>
#include <string>

// The digits as typed; empty when the caller entered nothing.  The field's
// background stays set.
std::string ReadAmountField(std::int32_t maximum);
