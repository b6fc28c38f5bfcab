#pragma once
// The help lines of the lists and the forms: the keys, then the editor's name at the right.
#include <string>

namespace dfm {

// `actionName` is what Enter does ("Edit", "View"); `gap` blanks go before the name.
std::string ListHelpText(const std::string& actionName, std::size_t gap, const std::string& editorName);

// A form's help line: `keys` (with the "^" marks of WriteKeyHelp), then
// blanks up to the editor's name, 79 columns in all as the lists' lines.
std::string FormHelpText(const std::string& keys, const std::string& editorName);
// The keys every form shares, and the line of a form that only shows its record.
inline constexpr const char* kFormMoveKeys = " ^Up^/^Dn^/^Enter^ Move  ^Ctrl-Y^ Clear";
inline constexpr const char* kFormSaveKeys = "  ^Esc^/^F2^ Save";
std::string ReadOnlyFormHelpText(const std::string& editorName);

}  // namespace dfm
