#pragma once
// What `VXSETUP --help` prints: the usage, then every setting with its type
// and range, from the configuration record's own description.
#include <string>

std::string SetupHelpText();
