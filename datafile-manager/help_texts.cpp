/*
 * Builds the list help line with ^ marks around the key names; the list screen passes the result
 * to WriteKeyHelp for drawing.
 */
#include "datafile-manager/help_texts.h"

#include "common/cp437.h"

namespace dfm {

std::string ListHelpText(const std::string& actionName, std::size_t gap, const std::string& editorName) {
  const std::string enterSymbol = {cp437::kTriangleLeft, cp437::kHLine, cp437::kBottomRight};
  return " ^" + enterSymbol + "^ " + actionName +
         "  ^Del^ Delete  ^F^ind  ^PgUp^/^PgDn^/^Home^/^End^/^Up^/^Dn^ Move" + std::string(gap, ' ') +
         editorName + " ";
}

}  // namespace dfm
