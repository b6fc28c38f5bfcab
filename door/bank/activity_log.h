#pragma once
#include <string>
// One line of the activity log in the configured style.  The log path is the
// configured one with its node placeholders replaced (SetLogPath).
void SetLogPath(const std::string& path);
void WriteLog(const std::string& text);
