#include "platform/terminal_display.h"

#include "platform/local_console.h"

namespace platform {

std::unique_ptr<LocalConsole> MakeTerminalConsole() { return nullptr; }

char32_t Cp437Glyph(std::uint8_t byte) { return byte; }
std::string Cp437ToUtf8(std::uint8_t byte) { return std::string(1, static_cast<char>(byte)); }
int ScanCodeForCursesKey(int) { return 0; }

}  // namespace platform
