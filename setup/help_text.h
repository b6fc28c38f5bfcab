#pragma once
// What `VXSETUP --help` prints.
#include <string_view>

std::string_view SetupHelpText();
