// The view: the picture of a frame, drawn into the back buffer from the
// rules' state after the step and what the step noted on the way. It
// changes nothing in the rules.
#pragma once

#include "media/media.h"
#include "rules/picture.h"
#include "rules/rules.h"

namespace tavlo {

// Where the view draws: the back buffer, the sheets, and the video service
// for the message's text.
struct Canvas {
  MediaState& media;
  const Sheets& sheets;
  VideoService& video;
};

// The whole frame, in the order it has always been drawn: the view
// background, the pages, the race or the result page, the status bar.
void DrawFrame(Canvas& c, const Rules& r, const FramePicture& p);

}  // namespace tavlo
