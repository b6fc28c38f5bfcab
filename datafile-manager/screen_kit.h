#pragma once
// The manager's drawing on the local text screen: its colours, texts put at
// absolute places, the help line, boxes with shadows, keys and the cursor.
#include <cstdint>
#include <string>
#include <string_view>

#include "datafile-manager/keys.h"
#include "platform/text_screen.h"

namespace dfm {

// PC text attributes: foreground + 16 x background.
inline constexpr std::uint8_t kAttrNormal = 7;     // list lines, labels, the menu background
inline constexpr std::uint8_t kAttrBright = 15;    // headers, values, menu items
inline constexpr std::uint8_t kAttrSelected = 31;  // current line, edited field, help and messages
inline constexpr std::uint8_t kAttrKeyName = 23;   // key names inside the help line
inline constexpr std::uint8_t kAttrFrame = 1;      // rules and box frames
inline constexpr std::uint8_t kAttrShadow = 8;     // box shadows

platform::TextScreen& Screen();

// Writes cell by cell from an absolute place (nothing wraps or scrolls); cut at column 80.
void PutText(int column, int row, std::string_view text, std::uint8_t attr);
void PutRepeat(int column, int row, int count, char c, std::uint8_t attr);
// The cursor at an absolute place, whatever the window.
void PlaceCursor(int column, int row);

// Row 25 from column 1 in attribute 31; every "^" is not written but switches
// between 31 and 23.
void WriteKeyHelp(std::string_view text);
// A single-line frame in attribute 1 with blanks inside; width and height count the frame.
void DrawBox(int column, int row, int width, int height);
// The frame of an edit form from column 13, row 10, with `innerRows` rows of
// `innerWidth` columns inside, and its shadow: the characters already on the
// screen to its right and below, written again in attribute 8.
void DrawFormBox(int innerWidth, int innerRows);

// The next key, after the screen was brought up to date.
Key ReadKey();
void HideTheCursor();
// Visible, in the normal (small) shape.
void ShowTheCursor();

// Gives the terminal back, then ends the program with the run-time error
// report for a data file, so that the report stays readable.
[[noreturn]] void FileError(const std::string& path, int errnoValue);

// The keyboard's insert state, kept by the program: on at start, switched by Ins.
bool& InsertOn();
// The cursor shape that shows the insert state: small while inserting, tall
// while overwriting (where the terminal can show the difference).
void ShowInsertState();

}  // namespace dfm
