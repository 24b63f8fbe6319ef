#include "ui/strip_focus.hpp"

#include <gtest/gtest.h>

namespace kovarra {
namespace {

struct Place : PlacedControl {
  Place(int l, int w) : left(l), width(w) {}
  int left;
  int width;
  int Left() const override { return left; }
  void SetLeft(int value) override { left = value; }
  int Width() const override { return width; }
};

struct Timer : PeriodicTimer {
  int period = 0;
  int Period() const override { return period; }
  void SetPeriod(int value) override { period = value; }
};

// The designed strip and frame, the swing moving left.
struct Rig {
  Place strip{2, 1992};
  Place frame{960, 960};
  Timer leftTimer;
  Timer rightTimer;
  LogoStrip swing{strip, frame, leftTimer, rightTimer};
  StripFocus focus{strip, frame, swing};
  Rig() { leftTimer.period = 100; }
};

TEST(StripFocusTest, EntersAtTheLastPressedLogoInViewElseTheOneNearestTheMiddle) {
  struct Case {
    const char* what;
    int stripLeft;
    int lastPressed;
    int entered;
    int leftAfter;
  };
  for (const Case& c : {
           // Logo 4 spans 474..574 around the middle, 480.
           Case{"at start, nothing pressed", 2, -1, 4, 2},
           Case{"swung to the far end", -1048, -1, 13, -1048},
           Case{"pressed last, in view", 2, 7, 7, 2},
           Case{"pressed last, swung out of view", -1048, 0, 13, -1048},
           // Logo 8 stands at 946..1046: partly in view, so it is taken and shown whole.
           Case{"pressed last, half in view", 2, 8, 8, -86},
       }) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.strip.left = c.stripLeft;
    if (c.lastPressed >= 0) rig.focus.Pressed(c.lastPressed);
    EXPECT_EQ(rig.focus.Enter(), c.entered);
    EXPECT_EQ(rig.strip.left, c.leftAfter);
  }
}

TEST(StripFocusTest, KeysMoveOneLogoAtATimeStopAtTheEndsAndShowTheLogoWhole) {
  Rig rig;
  EXPECT_EQ(rig.focus.Move(0, StripKey::Previous), 0);
  EXPECT_EQ(rig.strip.left, 2);
  EXPECT_EQ(rig.focus.Move(4, StripKey::Next), 5);
  EXPECT_EQ(rig.strip.left, 2);

  // The last logo, 1888 into the strip, ends 2 pixels inside the frame's right edge.
  EXPECT_EQ(rig.focus.Move(3, StripKey::Last), 16);
  EXPECT_EQ(rig.strip.left, 958 - 1988);
  EXPECT_EQ(rig.focus.Move(16, StripKey::Next), 16);
  EXPECT_EQ(rig.strip.left, 958 - 1988);

  // Stepping back to a logo already in view moves nothing; one beyond the left edge is shown.
  EXPECT_EQ(rig.focus.Move(16, StripKey::Previous), 15);
  EXPECT_EQ(rig.strip.left, -1030);
  EXPECT_EQ(rig.focus.Move(8, StripKey::Previous), 7);
  EXPECT_EQ(rig.strip.left, 2 - 7 * 118);

  EXPECT_EQ(rig.focus.Move(7, StripKey::First), 0);
  EXPECT_EQ(rig.strip.left, 2);
}

TEST(StripFocusTest, TheSwingWaitsWhileALogoHasTheFocusAndCarriesOnInItsDirection) {
  Rig rig;
  rig.swing.LeftwardTick();
  ASSERT_EQ(rig.strip.left, -8);

  rig.focus.SetFocused(true);
  for (int tick = 0; tick < 10; ++tick) rig.swing.LeftwardTick();
  EXPECT_EQ(rig.strip.left, -8);
  EXPECT_EQ(rig.leftTimer.period, 100);
  EXPECT_EQ(rig.rightTimer.period, 0);

  rig.focus.SetFocused(false);
  rig.swing.LeftwardTick();
  EXPECT_EQ(rig.strip.left, -18);

  // Moving right when the focus came: it goes on moving right.
  rig.strip.left = -500;
  rig.leftTimer.period = 0;
  rig.rightTimer.period = 100;
  rig.focus.SetFocused(true);
  rig.swing.RightwardTick();
  EXPECT_EQ(rig.strip.left, -500);
  rig.focus.SetFocused(false);
  rig.swing.RightwardTick();
  EXPECT_EQ(rig.strip.left, -490);
  EXPECT_EQ(rig.rightTimer.period, 100);
}

}  // namespace
}  // namespace kovarra
