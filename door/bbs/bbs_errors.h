#pragma once
// The two error reporters of the BBS interface (local screen only).
#include <string>

// "Error (" + code + "): " + message, "Program terminated", exit code 0.
[[noreturn]] void ReportError(int code);
// "Fatal error: " + text, exit code 1.
[[noreturn]] void FatalError(const std::string& text);
