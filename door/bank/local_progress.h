#pragma once
#include <string>
// The start-up status line on the local screen only: blank, blue bullet, blank,
// white text, line end.
void LocalProgressLine(const std::string& text);
// 77 horizontal-line characters in colour 1, then a line end.
void LocalRule();
// A start-up refusal: the progress line with `text`, the rule, exit code 0.
[[noreturn]] void RefuseToStart(const std::string& text);
