#include "door/runtime/screen_region.h"

#include <gtest/gtest.h>

#include "common/screen_save.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

class ScreenRegionTest : public RuntimeTest {};

TEST_F(ScreenRegionTest, ARedrawRepaintsTheCallerAndTheLocalScreenAsSaved) {
  Start();
  DoorGotoXY(40, 6);
  DoorWrite("\x1b[0;37m\x1b[44m Title \x1b[40m\x1b[1;33mvalue");
  DoorGotoXY(79, 12);
  DoorWrite("#");  // the far corner (the logo reaches column 79)
  std::vector<platform::Cell> before;
  for (int c = 40; c <= 79; ++c) before.push_back(console->Screen().At(c, 6));
  SaveRegion(40, 6, 39, 6);
  BlankRegion(40, 6, 39, 6);
  for (int row = 6; row <= 12; ++row) EXPECT_EQ(Row(row).substr(39, 40), std::string(40, ' ')) << row;
  ClearSent();
  RedrawRegion(40, 6, 39, 6);
  for (int c = 40; c <= 79; ++c) EXPECT_EQ(console->Screen().At(c, 6), before[static_cast<std::size_t>(c - 40)]) << c;
  // The grey foreground resets the background, so blue is sent after it.
  const std::string start = "\x1b[6;40H\x1b[0;37m\x1b[44m Title \x1b[1;33m\x1b[40mv";
  EXPECT_EQ(Sent().substr(0, start.size()), start);
}

TEST_F(ScreenRegionTest, SaveAndRestoreTheWholeScreen) {
  Start();
  DoorWrite("keep me");
  const auto cursorColumn = console->Screen().CursorColumn();
  SaveScreen();
  console->Screen().ClearWindow();
  HideCursor();
  RestoreScreen();
  EXPECT_EQ(Row(2).substr(0, 7), "keep me");
  EXPECT_EQ(console->Screen().CursorColumn(), cursorColumn);
  EXPECT_TRUE(console->Screen().CursorVisible());
  EXPECT_EQ(console->Screen().WindowBottom(), 25);
}

}  // namespace
}  // namespace runtimetest
