// The scrolling message's width and its step.
#include "rules/marquee.h"

#include "data/ansi.h"

namespace tavlo {

void SetMarqueeText(Marquee& m, int codePage, const std::string& text) {
  m.marqueeText = text;
  // The stored message is at most 200 characters; a longer text still gets a
  // width that keeps it on the move rather than one that wraps negative.
  const int32_t width = 13 * AnsiByteLength(codePage, text);
  m.marqueeWidth = static_cast<int16_t>(width > INT16_MAX ? INT16_MAX : width);
  m.marqueeX = 480;
}

void StepMarquee(Marquee& m) {
  if (m.marqueeX > -m.marqueeWidth)
    m.marqueeX = static_cast<int16_t>(m.marqueeX - 2);
  else
    m.marqueeX = 480;
}

}  // namespace tavlo
