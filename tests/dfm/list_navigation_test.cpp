// The list browser's cursor, page and automatic moves.
#include <gtest/gtest.h>

#include "datafile-manager/list_navigation.h"

namespace dfm {
namespace {

// Runs a started move to its end, one step per pass; `match` says which
// record (0 = none) the search stops on.
void RunMove(ListNavigation& nav, std::uint64_t match = 0) {
  // Settle brings the page in line with the cursor. It runs before the first step and after every
  // later one, so that the page follows the cursor through the whole move.
  nav.Settle();
  // The guard ends the loop if a move does not finish, so a fault shows up as a failed check and
  // not as a hanging test.
  for (int guard = 0; nav.Moving() && guard < 100000; ++guard) {
    nav.Step(nav.Cursor() == match);
    nav.Settle();
  }
}

TEST(ListNavigation, UpOnTheFirstAndDownOnTheLastDoNothing) {
  ListNavigation nav(5);
  nav.Up();
  // Settle returns the number of lines the page scrolled: positive downwards, negative upwards, 0
  // when the page stayed.
  EXPECT_EQ(nav.Settle(), 0);
  EXPECT_EQ(nav.Cursor(), 1u);
  // Four steps reach record 5; the other two must leave the cursor there.
  for (int i = 0; i < 6; ++i) {
    nav.Down();
    nav.Settle();
  }
  EXPECT_EQ(nav.Cursor(), 5u);
  EXPECT_EQ(nav.Above(), 0u);
}

// A page has 19 lines and a page move goes 19 records, so PgDn leads from 1 to 20.
TEST(ListNavigation, PageMovesStopAtTheEnds) {
  ListNavigation nav(30);
  nav.PageDown();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 20u);
  // Above counts the records before the page's first line. With record 20 on the last line the
  // page shows 2 to 20, which leaves one above.
  EXPECT_EQ(nav.Above(), 1u);
  nav.PageDown();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 30u);
  // Only ten records remain below 20, so the move stops at 30 with 12 to 30 on the page.
  EXPECT_EQ(nav.Above(), 11u);
  nav.PageUp();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 11u);
  // 30 - 19 = 11 lies one line above the old page, which scrolls just far enough to show it on the
  // first line.
  EXPECT_EQ(nav.Above(), 10u);
  nav.Home();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 1u);
  EXPECT_EQ(nav.Above(), 0u);
  nav.End();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 30u);
}

TEST(ListNavigation, ThePageScrollsOneLineAtATime) {
  ListNavigation nav(25);
  // 18 steps reach record 19, the last line of the page; the next one has to scroll.
  for (int i = 0; i < 18; ++i) {
    nav.Down();
    EXPECT_EQ(nav.Settle(), 0);
  }
  nav.Down();
  EXPECT_EQ(nav.Settle(), 1);
  EXPECT_EQ(nav.Cursor(), 20u);
  // The page now shows 2 to 20, so 18 steps up end on its first line and the next scrolls back.
  for (int i = 0; i < 18; ++i) {
    nav.Up();
    EXPECT_EQ(nav.Settle(), 0);
  }
  nav.Up();
  EXPECT_EQ(nav.Settle(), -1);
  EXPECT_EQ(nav.Above(), 0u);
}

TEST(ListNavigation, SearchStopsOnTheMatchOrEndsOnTheLastRecord) {
  ListNavigation nav(10);
  nav.StartSearch();
  RunMove(nav, 4);
  EXPECT_EQ(nav.Cursor(), 4u);
  nav.StartSearch();  // the same text again: it starts at the current record
  RunMove(nav, 4);
  EXPECT_EQ(nav.Cursor(), 4u);
  nav.StartSearch();
  // A match of 0 fits no record, since the cursor counts from 1.
  RunMove(nav, 0);
  EXPECT_EQ(nav.Cursor(), 10u);
  EXPECT_FALSE(nav.Searching());
}

// A move taken to its end at once stands where its steps would have left it,
// cursor and page alike.
TEST(ListNavigation, ACompletedMoveEndsWhereItsStepsWould) {
  enum Move { kHome, kEnd, kPageUp, kPageDown };
  // The counts lie below, at and above one page of 19 lines, and the starts include the records at
  // both sides of page borders.
  for (const std::uint64_t count : {1u, 5u, 19u, 20u, 30u, 57u, 1000u}) {
    for (const std::uint64_t start : {1u, 2u, 18u, 19u, 20u, 21u, 38u, 40u, 500u, 999u, 1000u}) {
      if (start > count) continue;
      for (const Move move : {kHome, kEnd, kPageUp, kPageDown}) {
        ListNavigation stepped(count), jumped(count);
        for (ListNavigation* nav : {&stepped, &jumped}) {
          for (std::uint64_t i = 1; i < start; ++i) {
            nav->Down();
            // Both navigators walk to the start with a Settle after each step, so they enter the
            // move with the same page as well as the same cursor.
            nav->Settle();
          }
          switch (move) {
            case kHome: nav->Home(); break;
            case kEnd: nav->End(); break;
            case kPageUp: nav->PageUp(); break;
            case kPageDown: nav->PageDown(); break;
          }
        }
        RunMove(stepped);
        jumped.CompleteMove();
        // CompleteMove is followed by a Settle here too, as the page is compared after it.
        jumped.Settle();
        EXPECT_EQ(jumped.Cursor(), stepped.Cursor()) << count << " " << start << " " << move;
        EXPECT_EQ(jumped.Above(), stepped.Above()) << count << " " << start << " " << move;
        EXPECT_FALSE(jumped.Moving());
      }
    }
  }
}

TEST(ListNavigation, ASearchEndsOnItsMatchOrOnTheLastRecord) {
  ListNavigation nav(50);
  nav.StartSearch();
  nav.EndSearchAt(33);
  // Record 33 comes to stand on the last line, so the page shows 15 to 33 and has scrolled 14
  // lines in one go.
  EXPECT_EQ(nav.Settle(), 14);
  EXPECT_EQ(nav.Cursor(), 33u);
  EXPECT_FALSE(nav.Searching());
  nav.StartSearch();
  // One past the count stands for a search without a match; the cursor then stays on record 50,
  // with 50 - 19 = 31 above the page.
  nav.EndSearchAt(51);  // nothing found
  nav.Settle();
  EXPECT_EQ(nav.Cursor(), 50u);
  EXPECT_EQ(nav.Above(), 31u);
}

TEST(ListNavigation, ACursorBeyondAShortenedFileComesBackToTheLastRecord) {
  ListNavigation nav(10);
  for (int i = 0; i < 9; ++i) nav.Down();
  nav.Settle();
  // The cursor is on record 10 when the count drops to 9, as after the last record was deleted.
  nav.SetCount(9);
  nav.Settle();
  EXPECT_EQ(nav.Cursor(), 9u);
}

}  // namespace
}  // namespace dfm
