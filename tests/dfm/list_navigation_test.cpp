// The list browser's cursor, page and automatic moves.
#include <gtest/gtest.h>

#include "datafile-manager/list_navigation.h"

namespace dfm {
namespace {

// Runs a started move to its end, one step per pass; `match` says which
// record (0 = none) the search stops on.
void RunMove(ListNavigation& nav, std::uint64_t match = 0) {
  nav.Settle();
  for (int guard = 0; nav.Moving() && guard < 100000; ++guard) {
    nav.Step(nav.Cursor() == match);
    nav.Settle();
  }
}

TEST(ListNavigation, UpOnTheFirstAndDownOnTheLastDoNothing) {
  ListNavigation nav(5);
  nav.Up();
  EXPECT_EQ(nav.Settle(), 0);
  EXPECT_EQ(nav.Cursor(), 1u);
  for (int i = 0; i < 6; ++i) {
    nav.Down();
    nav.Settle();
  }
  EXPECT_EQ(nav.Cursor(), 5u);
  EXPECT_EQ(nav.Above(), 0u);
}

TEST(ListNavigation, PageMovesStopAtTheEnds) {
  ListNavigation nav(30);
  nav.PageDown();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 20u);
  EXPECT_EQ(nav.Above(), 1u);
  nav.PageDown();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 30u);
  EXPECT_EQ(nav.Above(), 11u);
  nav.PageUp();
  RunMove(nav);
  EXPECT_EQ(nav.Cursor(), 11u);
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
  for (int i = 0; i < 18; ++i) {
    nav.Down();
    EXPECT_EQ(nav.Settle(), 0);
  }
  nav.Down();
  EXPECT_EQ(nav.Settle(), 1);
  EXPECT_EQ(nav.Cursor(), 20u);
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
  RunMove(nav, 0);
  EXPECT_EQ(nav.Cursor(), 10u);
  EXPECT_FALSE(nav.Searching());
}

TEST(ListNavigation, ACursorBeyondAShortenedFileComesBackToTheLastRecord) {
  ListNavigation nav(10);
  for (int i = 0; i < 9; ++i) nav.Down();
  nav.Settle();
  nav.SetCount(9);
  nav.Settle();
  EXPECT_EQ(nav.Cursor(), 9u);
}

}  // namespace
}  // namespace dfm
