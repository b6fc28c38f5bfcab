#pragma once
#include <string>
// One line of the activity log in the configured style.  The log path is the
// configured one with its node placeholders replaced (SetLogPath).
void SetLogPath(const std::string& path);
// The file the log lines go to; empty when the configuration keeps no log (style 0).
std::string LogFilePath();
void WriteLog(const std::string& text);
