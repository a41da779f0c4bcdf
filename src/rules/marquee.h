// The scrolling message under the status bar: its text, width and place.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

struct Marquee {
  std::string marqueeText;
  int16_t marqueeWidth = 0;
  int16_t marqueeX = 480;
  bool operator==(const Marquee&) const = default;
};

// The width is counted in the code page's bytes, as the message is stored.
void SetMarqueeText(Marquee& m, int codePage, const std::string& text);
// Two pixels to the left, round again once it has gone.
void StepMarquee(Marquee& m);

}  // namespace tavlo
