#pragma once

// The logo strip from the keyboard. It stands outside the Tab cycle: F6 enters it and one logo at
// a time holds the focus, moved by the arrow keys, Home and End. While it holds the focus the
// strip stands still, so the logo the user is aiming at stays put. Both shells translate their
// keys and focus changes into these calls.

#include "ui/strip.hpp"

namespace kovarra {

enum class StripKey { Previous, Next, First, Last };

class StripFocus {
 public:
  StripFocus(PlacedControl& strip, const PlacedControl& frame, LogoStrip& swing)
      : strip_(strip), frame_(frame), swing_(swing) {}

  // Every press of a logo, whatever made it (mouse, keyboard, screen reader).
  void Pressed(int logo) { lastPressed_ = logo; }

  // The logo that takes the focus when the keyboard enters the strip, brought whole into view:
  // the one pressed last while any of it is in view, else the one nearest the middle of the part
  // in view.
  int Enter();
  // The logo a key moves the focus to from `logo` (stopping at the ends), brought whole into view.
  int Move(int logo, StripKey key);
  // Whether a logo holds the keyboard focus: the swing waits while it does.
  void SetFocused(bool focused) { swing_.SetHeld(focused); }

 private:
  bool InView(int logo) const;
  void BringIntoView(int logo);

  PlacedControl& strip_;
  const PlacedControl& frame_;
  LogoStrip& swing_;
  int lastPressed_ = -1;
};

}  // namespace kovarra
