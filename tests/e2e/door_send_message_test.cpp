// A message written with the page editor: stored page by page in the message
// base (read back at its byte offsets), delivered at the recipient's next
// entry; an unknown recipient refused with nothing written; a message cut at
// the message base's text limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_options_support.h"

namespace {

using namespace bank_options_e2e;

class Messages : public BankOptions {
 protected:
  void SetUp() override {
    BankOptions::SetUp();
    WriteBankFile(fx, Concat({Account("John Caller"), Account("Jane Doe")}));
  }
  // From the menu to the first page of the editor.
  void StartMessage(harness::PtyProgram& door, const std::string& to, const std::string& subject) {
    Options(door, '3');
    ASSERT_TRUE(door.WaitForCallerText("Message Subject:"));
    door.CallerType(to + "\r");
    door.CallerType(subject + "\r");
    ASSERT_TRUE(door.WaitForCallerText("Press [ENTER] to begin entering message"));
    door.CallerType("\r");
    ASSERT_TRUE(door.WaitUntil(
        [&] {
          const auto& screen = door.CallerScreen();
          return screen.RowSpan(6, 41, 40 + static_cast<int>(subject.size())) == subject && screen.CursorRow() == 8 &&
                 screen.CursorCol() == 40;
        },
        "the editor's first line"));
  }
};

TEST_F(Messages, TwelveLinesGoAsThreePagesAndReachTheRecipient) {
  auto door = Enter();
  auto& screen = door->CallerScreen();
  StartMessage(*door, "  jane doe ", "Lunch on Friday");
  std::vector<std::string> typed;
  for (int i = 1; i <= 12; ++i) {
    typed.push_back("Line " + std::to_string(i) + " of the note");
    door->CallerType(typed.back() + "\r");
  }
  ASSERT_TRUE(door->WaitUntil(
      [&] { return screen.RowSpan(9, 40, 58) == "Line 12 of the note" && screen.CursorRow() == 10; },
      "page 3 with two lines"));
  EXPECT_EQ(screen.RowSpan(8, 40, 58), "Line 11 of the note");
  EXPECT_EQ(screen.RowSpan(10, 40, 78), std::string(39, ' '));
  door->CallerType("\x1a");
  Quit(*door);

  const harness::Bytes headers = *harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 129u);
  EXPECT_EQ(TextAt(headers, 0), "jane doe");  // trimmed: delivery compares the whole name
  EXPECT_EQ(TextAt(headers, 36), "John Caller");
  EXPECT_EQ(TextAt(headers, 84), "Lunch on Friday");
  EXPECT_EQ(U16At(headers, 72), 0);  // the year, month and day of writing stay 0
  EXPECT_EQ(headers[120], 0);
  EXPECT_EQ(I32At(headers, 121), 0);
  const harness::Bytes text = *harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  std::vector<std::string> pages;
  for (std::size_t at = 0; at < text.size(); at += 1u + text[at]) pages.push_back(TextAt(text, at));
  auto page = [&](int first, int count) {
    std::string p = "`N";
    for (int i = 0; i < 5; ++i) {
      if (i > 0) p += " ";
      if (i < count) p += typed[static_cast<std::size_t>(first + i)] + " `|";
    }
    return p;
  };
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], page(0, 5));
  EXPECT_EQ(pages[1], page(5, 5));
  EXPECT_EQ(pages[2], page(10, 2));  // two typed lines and three empty ones
  EXPECT_EQ(pages[2], "`NLine 11 of the note `| Line 12 of the note `|   ");
  EXPECT_EQ(I32At(headers, 125), static_cast<std::int32_t>(text.size()));

  // Jane's next entry shows it, page by page, and marks it delivered.
  fx.drop.name = "Jane Doe";
  fx.dorinfo.userFirstName = "JANE";
  fx.dorinfo.userLastName = "DOE";
  fx.WriteFiles();
  auto jane = fx.StartDoor();
  auto& seen = jane->CallerScreen();
  ASSERT_TRUE(jane->WaitForCallerText("[Fr: John Caller]"));
  ASSERT_TRUE(jane->WaitForCallerText("Line 5 of the note"));
  EXPECT_EQ(seen.RowSpan(6, 41, 55), "Lunch on Friday");
  EXPECT_TRUE(seen.Contains("Line 1 of the note")) << seen.Dump();
  jane->CallerType("\r");
  ASSERT_TRUE(jane->WaitForCallerText("Line 10 of the note"));
  jane->CallerType("\r");
  ASSERT_TRUE(jane->WaitForCallerText("Line 12 of the note"));
  jane->CallerType("\r");
  Quit(*jane);
  EXPECT_EQ((*harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT")))[120], 1);
}

// On the caller's screen: the word that passes the 39 columns moves to the
// next line, backspace and Ctrl+Y erase on the line, Ctrl+Z sends the page.
TEST_F(Messages, TheEditorWrapsErasesAndSendsAsTheCallerSeesIt) {
  auto door = Enter();
  auto& screen = door->CallerScreen();
  StartMessage(*door, "Jane Doe", "Wrap");
  door->CallerType("The quick brown fox jumps over the lazy dog again");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(9, 40, 53) == "lazy dog again"; }, "the wrapped word"));
  EXPECT_EQ(screen.RowSpan(8, 40, 78), "The quick brown fox jumps over the     ");
  EXPECT_EQ(screen.CellAt(75, 8).background, 1);  // the rubbed-out letters leave the bar
  door->CallerType("\b\b\b\b\b\b\roops\x19" "end");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(10, 40, 43) == "end "; }, "the third line"));
  EXPECT_EQ(screen.RowSpan(9, 40, 53), "lazy dog      ");
  door->CallerType("\x1a");
  Quit(*door);
  const harness::Bytes text = *harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  EXPECT_EQ(TextAt(text, 0), "`NThe quick brown fox jumps over the  lazy dog `| end  ");
  EXPECT_EQ(text.size(), 1u + text[0]);
}

TEST_F(Messages, AnUnknownRecipientIsRefusedAndNothingIsWritten) {
  auto door = Enter();
  Options(*door, '3');
  ASSERT_TRUE(door->WaitForCallerText("Message Subject:"));
  door->CallerType("Nobody Here\r");
  const auto& screen = door->CallerScreen();
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(11, 40, 46) == "[ENTER]"; }, "the refusal"));
  EXPECT_EQ(screen.RowSpan(8, 40, 78), "Sorry, there is no user by that name in");
  EXPECT_EQ(screen.RowSpan(9, 40, 53), "the userfiles.");
  door->CallerType("\r");
  ASSERT_TRUE(AtMenu(*door));
  // An empty name leaves at once too.
  Options(*door, '3');
  ASSERT_TRUE(door->WaitForCallerText("Message Subject:"));
  door->CallerType("\r");
  Quit(*door);
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXMSGHDR.DAT")));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXMSGTXT.DAT")));
}

// Pages of 195 typed characters (five lines of 39 without a blank) are 201
// bytes of text each: 50 fit into the 10,240 bytes, the 51st only in part.
// The editor stores what fits, says so and sends the message.
TEST_F(Messages, AFullMessageIsCutAtTheLimitAndSent) {
  auto door = Enter();
  auto& screen = door->CallerScreen();
  StartMessage(*door, "Jane Doe", "Long one");
  const std::string page(195, 'x');
  for (int i = 0; i < 51; ++i) door->CallerType(page);
  door->CallerType("y");  // the first key of page 52 stores page 51
  ASSERT_TRUE(door->WaitForCallerText("The message is full", harness::Millis{60000}));
  EXPECT_EQ(screen.RowSpan(6, 41, 62), "Vaulteron User Message");
  door->CallerType("\r");
  Quit(*door);

  const harness::Bytes headers = *harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 129u);
  EXPECT_EQ(I32At(headers, 125), 10240);
  const harness::Bytes text = *harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  ASSERT_EQ(text.size(), 10240u);
  std::size_t at = 0;
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(text[at], 201) << "page " << i;
    at += 202;
  }
  EXPECT_EQ(text[at], 139);  // the rest: 140 bytes with the length
  EXPECT_EQ(TextAt(text, at), "`N" + std::string(39, 'x') + " " + std::string(39, 'x') + " " +
                                  std::string(39, 'x') + " " + std::string(17, 'x'));
}

}  // namespace
