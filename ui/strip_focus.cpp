/*
 * Chooses which logo holds the keyboard focus in the strip and moves the strip so that logo shows
 * whole. A logo's place is the strip's left plus its index times design::kLogoSpacing. Enter and
 * Move both end in BringIntoView, which shifts the strip by the least amount that keeps the logo 2
 * pixels inside the frame.
 */
#include "ui/strip_focus.hpp"

#include <algorithm>
#include <cstdlib>

#include "ui/design.hpp"

namespace kovarra {

namespace {

constexpr int kLogoWidth = 100;
// The strip's own designed inset: a logo shown whole keeps clear of the group box's frame line.
constexpr int kInset = 2;

// A logo's left edge in the frame's client area.
int LogoLeft(int stripLeft, int logo) {
  return stripLeft + logo * design::kLogoSpacing;
}

}  // namespace

bool StripFocus::InView(int logo) const {
  const int left = LogoLeft(strip_.Left(), logo);
  // Counts a partly visible logo: logo 8 at 946 in a 960-wide frame is in view.
  return left + kLogoWidth > 0 && left < frame_.Width();
}

int StripFocus::Enter() {
  int logo = lastPressed_;
  // A press never made, out of range or scrolled out of view falls back to the logo nearest the
  // middle.
  if (logo < 0 || logo >= design::kLogoCount || !InView(logo)) {
    const int middle = frame_.Width() / 2;
    logo = 0;
    for (int i = 1; i < design::kLogoCount; ++i) {
      const int distance = std::abs(LogoLeft(strip_.Left(), i) + kLogoWidth / 2 - middle);
      // The strict < keeps the lower index when two logos are equally near.
      if (distance < std::abs(LogoLeft(strip_.Left(), logo) + kLogoWidth / 2 - middle)) logo = i;
    }
  }
  BringIntoView(logo);
  return logo;
}

int StripFocus::Move(int logo, StripKey key) {
  switch (key) {
    case StripKey::Previous:
      logo = std::max(logo - 1, 0);
      break;
    case StripKey::Next:
      logo = std::min(logo + 1, design::kLogoCount - 1);
      break;
    case StripKey::First:
      logo = 0;
      break;
    case StripKey::Last:
      logo = design::kLogoCount - 1;
      break;
  }
  BringIntoView(logo);
  return logo;
}

void StripFocus::BringIntoView(int logo) {
  const int left = LogoLeft(strip_.Left(), logo);
  const int right = left + kLogoWidth;
  if (left < kInset) {
    // Example: with the strip at -1030, logo 7 is at -204, so the strip moves by 206 to -824.
    strip_.SetLeft(strip_.Left() + kInset - left);
  } else if (right > frame_.Width() - kInset) {
    // Example: from 2, logo 16 ends at 1990, beyond 958, so the strip moves left by 1032 to -1030.
    strip_.SetLeft(strip_.Left() - (right - (frame_.Width() - kInset)));
  }
}

}  // namespace kovarra
