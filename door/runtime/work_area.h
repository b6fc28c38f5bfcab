#pragma once
// The work area of the bank's main screen: columns 39..79, rows 6..12.
#include <string>
#include <string_view>

void ClearWorkArea();
// " " + the title padded to 38 (a longer one is not cut), in colourN on
// ColourCycle(colourB), at (40, 6): the bar covers columns 40..78.
void ShowWorkTitle(std::string_view title);
// Word-wrapped text with colour codes from row 8, column 40; "`|" starts a row.
void ShowWorkText(std::string_view text);
// A name from outside (the BBS's) for a work-area text, in brackets and
// followed by a blank: cut so that even as a single word it keeps within a
// row (columns 40..79), and the text within the rows it has.
std::string WorkAreaName(std::string_view name);
