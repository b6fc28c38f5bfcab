#pragma once
// The character set of the caller's terminal, a layer over any kind of line:
// the door speaks code page 437 and the layer translates at the one place
// where bytes meet the caller.
#include <memory>
#include <optional>
#include <string>

#include "platform/caller_line.h"

namespace platform {

enum class CallerCharset { kCp437, kUtf8 };

// VLTRN_CHARSET: cp437 (the default, also when unset or empty) or utf8 (also
// utf-8), in any letter case; nullopt for anything else, with the reason in `error`.
std::optional<CallerCharset> CallerCharsetSetting(std::string* error = nullptr);

// A code page 437 line as it is; a UTF-8 one translated both ways, each
// Send still one Send of the line underneath.
std::unique_ptr<CallerLine> InCharset(std::unique_ptr<CallerLine> line, CallerCharset charset);

}  // namespace platform
