#pragma once
// F10: the SysOp and the caller type into one line in rows 14..22 of the
// caller's screen, word-wrapped at 79 characters, until the SysOp presses Esc
// (an Esc from the caller is ignored); the rows are repainted afterwards.
void SysopChat();
