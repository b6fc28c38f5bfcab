#pragma once
// What the bank options' pages share: the full-screen pages that replace the
// main screen for a while, the lists that pause every 16 lines, and box rules.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/record_reader.h"

// Listed lines between two pauses of a list page.
inline constexpr int kListLinesPerPause = 16;

// Clears the whole screen for a page of its own.  While it shows, the balance
// column is not kept current and the SysOp's shell and chat keys only say so.
void BeginFullScreenPage();
// The flags as they were before the page, and the main screen drawn again.
void EndFullScreenPage();

// A list page over the records of `file`: `listIfWanted` shows a record it
// wants and says whether it did.  After every 16 listed records `pauseLine`
// is written and a key read: A ends the list, any other key goes on with
// `heading` on a clean page.  The file is closed at the end.  False when the
// caller aborted; `listed` counts the records shown.
bool ListRecords(platform::RecordReader& file,
                 const std::function<bool(std::span<const std::uint8_t>)>& listIfWanted,
                 const std::function<void()>& heading, const std::function<void()>& pauseLine, int& listed);

// A box rule: the left corner, runs of horizontal lines joined by `joint`, the
// right corner (CP437 characters).
std::string BoxRule(char left, std::initializer_list<std::size_t> runs, char joint, char right);
