#pragma once
// The configuration as the door uses it.
#include "common/records/bank_config.h"

extern BankConfig gConfig;

// Zero bytes, then the defaults.
void SetConfigDefaults(BankConfig& config);
// Reads data directory + VLTRN.CFG over the defaults and applies it (may end
// the program: missing file, missing module directory).
void LoadConfig();
// The speed class of a connection speed (0 = local: localSpeedClass).
int SpeedClassFor(unsigned baudRate, const BankConfig& config);
// The class of the current call, set during the call set-up.
int SpeedClass();
void SetSpeedClass(int speedClass);
// Element SpeedClass() of a per-class array.
std::int32_t PerClassValue(const PerClass& values);
