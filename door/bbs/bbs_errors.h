#pragma once
// The two error reporters of the BBS interface (local screen only).
#include <string>

// "Error (" + code + "): " + message, "Program terminated", exit code 0.
[[noreturn]] void ReportError(int code);
// The first line of that report.
std::string ErrorText(int code);
// The same report for a condition without a code: `line`, "Program terminated",
// exit code 0.
[[noreturn]] void ReportErrorText(const std::string& line);
// "Fatal error: " + text, exit code 1.
[[noreturn]] void FatalError(const std::string& text);
