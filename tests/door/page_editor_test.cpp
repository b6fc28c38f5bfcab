/*
 * Feeds keystrokes one at a time to a PageEditor and checks its lines, its current line, what it
 * sends to the screen and the pages it stores. The editor reaches the outside only through the
 * PageEditorScreen it is given, so a recording one stands in and keeps both outputs for
 * comparison. The result of Key tells whether editing goes on, and it turns false after Ctrl+Z or
 * when StorePage reports no more room. The last test checks FitToRoom on its own, without an
 * editor.
 */
#include "door/correspondence/page_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

// Records what the editor shows and the pages it stores; the message takes
// `pagesWithRoom` pages.
class RecordingScreen : public PageEditorScreen {
 public:
  std::string shown;
  std::vector<std::string> pages;
  std::size_t pagesWithRoom = std::numeric_limits<std::size_t>::max();

  void Write(std::string_view text) override { shown += text; }
  // Cursor moves and clears go into the same string as the text, so one comparison also checks
  // their order.
  void GotoLine(int line) override { shown += "<" + std::to_string(line) + ">"; }
  void ClearPage() override { shown += "<clear>"; }
  // False means the page just stored was the last with room: with `pagesWithRoom` at 1 the first
  // page is still recorded, yet the answer is already false.
  bool StorePage(const std::string& text) override {
    pages.push_back(text);
    return pages.size() < pagesWithRoom;
  }
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

using Lines = std::array<std::string, 6>;

// Lines a case leaves out are empty strings, so the comparison also demands that the rest of the
// page and the overflow line are empty.
struct WrapCase {
  const char* what;
  std::string keys;
  Lines lines;  // the page (0..4) and the overflow line after the keys
  int current;
  std::vector<std::string> pages;
};

TEST(PageEditor, WordWrapLineEndsAndPagesAsATable) {
  // "hello " and 33 letters make 6 + 33 = 39 characters, so the next key is the 40th.
  const std::string w33 = Repeat('w', 33);
  const std::string fourLines = "l1\rl2\rl3\rl4\r";
  // Enter adds " `|" to the line it ends, a wrap adds nothing. Literals such as "\x19" "d" are
  // split because a hex escape takes in all hex digits after it.
  const WrapCase cases[] = {
      {"39 characters fit on a line", Repeat('a', 38) + "b", {Repeat('a', 38) + "b"}, 0, {}},
      {"a 40th without a blank goes to the next line as it is",
       Repeat('a', 39) + "b",
       {Repeat('a', 39), "b"},
       1,
       {}},
      {"a 40th takes the last word along", "hello " + w33 + "x", {"hello ", w33 + "x"}, 1, {}},
      {"a blank typed as the 40th follows the word", "hello " + w33 + " ", {"hello ", w33 + " "}, 1, {}},
      {"a line that ends in a blank keeps all it has", Repeat('a', 38) + " z", {Repeat('a', 38) + " ", "z"}, 1, {}},
      {"the word wraps on the 40th only", "hi " + Repeat('x', 35) + "y", {"hi " + Repeat('x', 35) + "y"}, 0, {}},
      {"backspace takes one character", "abc\b", {"ab"}, 0, {}},
      {"backspace never goes back a line", "abc\rd\b\b", {"abc `|", ""}, 1, {}},
      {"Ctrl+Y empties the line", "abc\x19" "d", {"d"}, 0, {}},
      {"other control keys do nothing", "\x01\x02" "a\x1b\x7f", {""}, 0, {}},
      {"Enter ends a line with a line break", "one\rtwo", {"one `|", "two"}, 1, {}},
      {"after line 4 a new page begins", fourLines + "l5\rnext", {"next"}, 0, {"`Nl1 `| l2 `| l3 `| l4 `| l5 `|"}},
      {"the word that wraps off line 4 starts the next page",
       fourLines + "hello " + w33 + "x",
       {w33 + "x"},
       0,
       {"`Nl1 `| l2 `| l3 `| l4 `| hello "}},
  };
  for (const WrapCase& c : cases) {
    RecordingScreen screen;
    PageEditor editor(screen);
    for (const char key : c.keys) ASSERT_TRUE(editor.Key(key)) << c.what;
    EXPECT_EQ(editor.Lines(), c.lines) << c.what;
    EXPECT_EQ(editor.CurrentLine(), c.current) << c.what;
    EXPECT_EQ(screen.pages, c.pages) << c.what;
  }
}

TEST(PageEditor, WhatTheCallerSeesOfAWrap) {
  RecordingScreen screen;
  PageEditor editor(screen);
  const std::string w33 = Repeat('w', 33);
  for (const char key : "hello " + w33 + "x") editor.Key(key);
  std::string rubOuts;
  // One rub-out for each of the 33 letters carried down; the x has not been shown yet, so it needs
  // none.
  for (int i = 0; i < 33; ++i) rubOuts += "\b \b";
  EXPECT_EQ(screen.shown, "hello " + w33 + rubOuts + "<1>" + w33 + "x");

  screen.shown.clear();
  editor.Key('\x19');
  EXPECT_EQ(screen.shown, "<1>" + Repeat(' ', 39) + "<1>");
}

// Twelve typed lines make three pages, the last with two of them and three
// empty lines; Ctrl+Z stores the page it is on and ends.
TEST(PageEditor, TwelveLinesAreThreePagesAndCtrlZSendsTheLast) {
  RecordingScreen screen;
  PageEditor editor(screen);
  for (int i = 1; i <= 12; ++i)
    for (const char key : "L" + std::to_string(i) + "\r") ASSERT_TRUE(editor.Key(key));
  EXPECT_FALSE(editor.Key('\x1a'));
  EXPECT_FALSE(editor.Key('a'));  // finished: keys do nothing more
  // Five lines joined by single blanks: the three empty ones leave three blanks at the end.
  const std::vector<std::string> expected = {"`NL1 `| L2 `| L3 `| L4 `| L5 `|", "`NL6 `| L7 `| L8 `| L9 `| L10 `|",
                                             "`NL11 `| L12 `|   "};
  EXPECT_EQ(screen.pages, expected);
}

TEST(PageEditor, CtrlZAtOnceSendsOnePageOfEmptyLines) {
  RecordingScreen screen;
  PageEditor editor(screen);
  EXPECT_FALSE(editor.Key('\x1a'));
  EXPECT_EQ(screen.pages, std::vector<std::string>{"`N    "});
}

// A message without room for the next page ends the editing, whether the
// page ended with Enter or with a wrap.
TEST(PageEditor, AFullMessageEndsTheEditing) {
  for (const std::string& lastKeys : {std::string("l5\r"), "hello " + Repeat('w', 33) + "x"}) {
    RecordingScreen screen;
    screen.pagesWithRoom = 1;
    PageEditor editor(screen);
    bool going = true;
    // Only the last key's result is kept, so each key string must fill the page with its final
    // character.
    for (const char key : "l1\rl2\rl3\rl4\r" + lastKeys) going = editor.Key(key);
    EXPECT_FALSE(going) << lastKeys;
    EXPECT_EQ(screen.pages.size(), 1u);
    EXPECT_EQ(screen.shown.find("<clear>"), std::string::npos);  // the page is not drawn again
  }
}

TEST(FitToRoom, WhatFitsOfAPage) {
  struct Case {
    std::string page;
    std::size_t room;
    std::string fits;
  };
  // The length byte uses one of the room: 5 leaves four characters, and 2 leaves one, even if that
  // splits "`N". Room 0 must give nothing rather than wrap round below zero.
  const Case cases[] = {
      {"`Nabc", 6, "`Nabc"},  // five characters and the length byte
      {"`Nabc", 100, "`Nabc"},
      {"`Nabc", 5, "`Nab"},
      {"`Nabc", 2, "`"},
      {"`Nabc", 1, ""},
      {"`Nabc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToRoom(c.page, c.room), c.fits) << c.room;
}

}  // namespace
