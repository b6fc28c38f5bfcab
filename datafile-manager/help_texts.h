#pragma once
// The help line of the lists: the keys, then the editor's name at the right.
#include <string>

namespace dfm {

// `actionName` is what Enter does ("Edit", "View"); `gap` blanks go before the name.
std::string ListHelpText(const std::string& actionName, std::size_t gap, const std::string& editorName);

}  // namespace dfm
