/*
 * Builds the key line at the bottom of lists and forms, with the editor's name at its right end.
 * In lists the caller supplies the gap before the name, while forms have it computed.
 */
#include "datafile-manager/help_texts.h"

#include <algorithm>

#include "common/cp437.h"

namespace dfm {

std::string ListHelpText(const std::string& actionName, std::size_t gap, const std::string& editorName) {
  const std::string enterSymbol = {cp437::kTriangleLeft, cp437::kHLine, cp437::kBottomRight};
  return " ^" + enterSymbol + "^ " + actionName +
         "  ^Del^ Delete  ^F^ind  ^PgUp^/^PgDn^/^Home^/^End^/^Up^/^Dn^ Move" + std::string(gap, ' ') +
         editorName + " ";
}

// The "^" marks take no column on the screen and are not counted. The read-only line of the cheque
// form shows 54 characters; with the 13 of "Cheque Editor" and the closing blank that makes 68, so
// 11 blanks go between. Keys too long for the row still get one blank.
std::string FormHelpText(const std::string& keys, const std::string& editorName) {
  constexpr std::size_t kRow = 79;  // as long as the lists' help lines
  const std::size_t shown = keys.size() - static_cast<std::size_t>(std::count(keys.begin(), keys.end(), '^'));
  const std::size_t used = shown + editorName.size() + 1;
  return keys + std::string(used < kRow ? kRow - used : 1, ' ') + editorName + " ";
}

std::string ReadOnlyFormHelpText(const std::string& editorName) {
  return FormHelpText(" ^Esc^ Back   Read-only: nothing here can be changed now", editorName);
}

}  // namespace dfm
